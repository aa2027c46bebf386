import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.TabButton {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        color: control.checked ? control.palette.windowText : control.palette.brightText
    }
}
