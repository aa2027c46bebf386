import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Switch {
    id: control

    contentItem: PlainControlText {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0

        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignLeft
        color: control.palette.windowText
    }
}
