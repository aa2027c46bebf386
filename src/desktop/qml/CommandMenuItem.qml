import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A menu item of a window command: title and shortcut from the command table, enabled as the
// commands compute it. The shortcut itself is bound once per window (LibraryWindow.qml).
MenuItem {
    id: item
    required property WindowCommands commands
    required property string command

    objectName: "command." + command
    text: commands.title(command)
    enabled: commands.enabled[command] === true
    Accessible.name: text
    onTriggered: commands.perform(command)

    contentItem: RowLayout {
        spacing: 24
        Label {
            text: item.text
            textFormat: Text.PlainText
            opacity: item.enabled ? 1 : 0.4
            Layout.fillWidth: true
        }
        Label {
            text: item.commands.shortcut(item.command)
            textFormat: Text.PlainText
            color: SecondaryStyle.color
        }
    }
}
