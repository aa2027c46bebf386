import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.MenuBarItem {
    id: control

    contentItem: PlainControlText {
        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignLeft
        color: control.palette.buttonText
    }
}
