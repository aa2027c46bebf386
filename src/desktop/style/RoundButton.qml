import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.RoundButton {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        color: control.checked || control.highlighted ? control.palette.brightText
             : control.flat && !control.down ? (control.visualFocus ? control.palette.highlight : control.palette.windowText)
             : control.palette.buttonText
    }
}
