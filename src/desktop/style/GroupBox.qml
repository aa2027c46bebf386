import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.GroupBox {
    id: control

    label: PlainControlText {
        x: control.leftPadding
        width: control.availableWidth

        text: control.title
        font: control.font
        horizontalAlignment: Text.AlignLeft
        color: control.palette.windowText
    }
}
