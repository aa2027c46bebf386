import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ToolButton {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        color: control.visualFocus ? control.palette.highlight : control.palette.buttonText
    }
}
