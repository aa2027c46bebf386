pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The library window: one instance, with the menu commands, over its window model. Its root
// does what the window shell's root view does at start until that lands: the model starts,
// hears the application's activity and checks the server; the content shows the window's
// current root destination and the page on top of its stack.
ApplicationWindow {
    id: window
    required property MacApplicationShell shell
    required property LibraryWindowState state

    objectName: "library"
    title: qsTr("Vantrel")
    width: 1200
    height: 800
    minimumWidth: 720
    minimumHeight: 480

    onVisibleChanged: if (visible) shell.libraryRootShown()

    menuBar: MenuBar {
        objectName: "library.menuBar"
        Menu {
            title: qsTr("File")
            width: 240
            MenuItem {
                objectName: "command.settings"
                text: qsTr("Settings…")
                onTriggered: window.shell.openSettingsWindow()
            }
            MenuSeparator {}
            CommandMenuItem { commands: window.shell.commands; command: "refresh" }
            CommandMenuItem { commands: window.shell.commands; command: "showDetails" }
        }
        Menu {
            objectName: "menu.navigate"
            title: qsTr("Navigate")
            width: 240
            CommandMenuItem { commands: window.shell.commands; command: "back" }
            CommandMenuItem { commands: window.shell.commands; command: "forward" }
            MenuSeparator {}
            CommandMenuItem { commands: window.shell.commands; command: "revealHome" }
            CommandMenuItem { commands: window.shell.commands; command: "revealMovies" }
            CommandMenuItem { commands: window.shell.commands; command: "revealShows" }
            CommandMenuItem { commands: window.shell.commands; command: "revealLiveTV" }
            CommandMenuItem { commands: window.shell.commands; command: "revealMyVantrel" }
            CommandMenuItem { commands: window.shell.commands; command: "revealSearch" }
            CommandMenuItem { commands: window.shell.commands; command: "focusSearch" }
        }
        Menu {
            title: qsTr("View")
            width: 240
            CommandMenuItem { commands: window.shell.commands; command: "toggleSidebar" }
        }
    }

    // One shortcut per command, active whenever this window has focus.
    Repeater {
        model: window.shell.commands.items
        delegate: Item {
            id: binding
            required property var modelData
            Shortcut {
                sequence: binding.modelData.shortcut
                enabled: window.shell.commands.enabled[binding.modelData.command] === true
                onActivated: window.shell.commands.perform(binding.modelData.command)
            }
        }
    }
    Shortcut {
        sequence: "Ctrl+,"
        onActivated: window.shell.openSettingsWindow()
    }

    // Until the window shell's root view places it: the sign-in form in place of the content
    // while nobody is signed in.
    SignInScreen {
        shell: window.shell
        anchors.fill: parent
        visible: !window.shell.authenticated
        focus: visible
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: window.shell.authenticated

        Pane {
            objectName: "library.sidebar"
            visible: window.state.sidebarVisible
            Layout.fillHeight: true
            Layout.preferredWidth: 220
            Column {
                spacing: 6
                Label {
                    text: qsTr("Vantrel")
                    font.bold: true
                    font.pixelSize: 18
                }
                Label {
                    objectName: "library.environment"
                    text: window.shell.environmentTitle
                    textFormat: Text.PlainText
                    opacity: 0.7
                }
                BusyIndicator {
                    objectName: "library.busy"
                    running: window.shell.busy
                    visible: running
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Label {
                objectName: "library.issue"
                visible: text !== ""
                text: window.shell.issueMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                padding: 8
                Layout.fillWidth: true
            }
            // The window values of everything the window shows.
            ViewEnvironment {
                id: content
                objectName: "library.content"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Component.onCompleted: window.state.attachEnvironment(content)

                RootSelection {
                    host: window.state.destinationHost
                    anchors.fill: parent
                }
            }
        }
    }
}
