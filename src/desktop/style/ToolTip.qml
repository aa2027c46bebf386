import QtQuick
import QtQuick.Controls.Basic as Basic

// Also the tooltip that the attached ToolTip properties show.
Basic.ToolTip {
    id: control

    // Above every other popup: a tool tip tells of what the pointer is on, in a menu or a sheet
    // too. The attached tool tips share one popup, which stays where it stood among the popups
    // while it goes from a button to a row of the menu the button opened: by their order alone it
    // would stand under that menu.
    z: 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.palette.toolTipText
    }
}
