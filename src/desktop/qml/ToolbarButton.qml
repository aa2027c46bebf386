import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A toolbar button of a window command: its symbol, its title as the accessible name and tool
// tip, enabled as the commands compute it, and performing it as the menu item does.
ToolButton {
    id: button
    required property WindowCommands commands
    required property string command
    property string iconName

    enabled: commands.enabled[command] === true
    Accessible.name: text
    ToolTip.visible: hovered
    ToolTip.text: text
    contentItem: SymbolIcon {
        name: button.iconName
        size: 20
        color: button.palette.buttonText
        opacity: button.enabled ? 1 : 0.35
    }
    onClicked: commands.perform(command)
}
