pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The library window's toolbar: Back and Forward at the leading end, Refresh (when the current
// page can be refreshed) and the Account menu at the trailing end. Back, Forward and Refresh
// perform the same window commands as the menus and their shortcuts.
ToolBar {
    id: toolbar
    required property MacApplicationShell shell
    required property LibraryWindowState windowState

    objectName: "library.toolbar"
    // Everything it draws is inside it (its menu is a popup); clipping lets a press elsewhere in
    // the window skip its buttons when the window looks for the item under the pointer.
    clip: true

    RowLayout {
        anchors.fill: parent
        spacing: 2

        ToolbarButton {
            objectName: "mac.navigation.back"
            text: qsTr("Back")
            iconName: "chevron.left"
            commands: toolbar.shell.commands
            command: "back"
        }
        ToolbarButton {
            objectName: "mac.navigation.forward"
            text: qsTr("Forward")
            iconName: "chevron.right"
            commands: toolbar.shell.commands
            command: "forward"
        }
        Item { Layout.fillWidth: true }
        ToolbarButton {
            objectName: "mac.navigation.refresh"
            visible: toolbar.windowState.showsRefresh
            text: qsTr("Refresh")
            iconName: "arrow.clockwise"
            commands: toolbar.shell.commands
            command: "refresh"
        }
        ToolButton {
            id: account
            objectName: "mac.navigation.account"
            text: qsTr("Account")
            Accessible.name: text
            ToolTip.visible: hovered
            ToolTip.text: text
            contentItem: SymbolIcon {
                name: "person.crop.circle"
                size: 20
                color: account.palette.buttonText
            }
            onClicked: accountMenu.open()

            Menu {
                id: accountMenu
                objectName: "mac.navigation.account.menu"
                y: account.height
                MenuItem {
                    objectName: "mac.navigation.account.profile"
                    text: qsTr("Profile")
                    onTriggered: toolbar.windowState.openProfile()
                }
                MenuItem {
                    objectName: "mac.navigation.account.signOut"
                    text: qsTr("Sign Out")
                    onTriggered: toolbar.windowState.signOut()
                }
            }
        }
    }
}
