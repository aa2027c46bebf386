import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// An icon-only button of the control bar: its symbol, its text as the accessible name, and a
// tool tip when one is given. With `rows` it opens a choice menu of them below the button.
ToolButton {
    id: button
    property string iconName
    property string toolTipText
    property var rows: null
    property string rowPrefix
    /// Whether the menu the button opens shows: its tool tip goes meanwhile, so it stands over
    /// none of the menu's rows.
    property bool menuShown: choices.visible

    signal chosen(string id)

    display: AbstractButton.IconOnly
    focusPolicy: Qt.StrongFocus
    Accessible.name: text
    ToolTip.visible: hovered && toolTipText !== "" && !menuShown
    ToolTip.text: toolTipText
    contentItem: SymbolIcon {
        name: button.iconName
        size: 20
        color: "white"
        opacity: button.enabled ? 1 : 0.35
    }
    background: Rectangle {
        implicitWidth: 36
        implicitHeight: 36
        radius: 6
        color: button.down ? "#4dffffff" : button.hovered ? "#26ffffff" : "transparent"
        border.color: "#8ab4ff"
        border.width: button.visualFocus ? 2 : 0
    }
    // The bar stands at the window's bottom: menus open above their button, by their size as
    // shown (rows that came while the menu was closed count too).
    onClicked: {
        if (button.rows !== null)
            choices.open();
    }

    MacPlaybackChoiceMenu {
        id: choices
        y: -choices.height - 4
        objectName: button.objectName + ".menu"
        rows: button.rows !== null ? button.rows : []
        rowPrefix: button.rowPrefix
        onChosen: id => button.chosen(id)
    }
}
