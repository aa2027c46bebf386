import QtQuick
import QtQuick.Controls.Basic as Basic

// The Basic button with a plain label. Buttons of this style draw no icon: the project's symbol
// buttons draw theirs.
Basic.Button {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        color: control.checked || control.highlighted ? control.palette.brightText
             : control.flat && !control.down ? (control.visualFocus ? control.palette.highlight : control.palette.windowText)
             : control.palette.buttonText
    }
}
