import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.ItemDelegate {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignLeft
        color: control.highlighted ? control.palette.highlightedText : control.palette.text
    }
}
