pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The library window: one instance, with the menu commands, over its window model. Shown, it
// starts the model and its refresh task; its root view shows the screen the application's
// state chooses (the library, sign-in, progress, recovery or the plain movie list).
ApplicationWindow {
    id: window
    required property MacApplicationShell shell
    required property LibraryWindowState state

    objectName: "library"
    // The title of the page shown last (while it is shown), else the product's name.
    title: pageTitle !== "" ? pageTitle : qsTr("Vantrel")
    readonly property string pageTitle: shownPages.length > 0 ? (shownPages[shownPages.length - 1].title ?? "") : ""
    property var shownPages: []

    function pageShown(page: Item): void {
        if (shownPages.indexOf(page) < 0)
            shownPages = shownPages.concat([page])
    }
    function pageHidden(page: Item): void {
        const index = shownPages.indexOf(page)
        if (index < 0)
            return
        const kept = shownPages.slice()
        kept.splice(index, 1)
        shownPages = kept
    }
    width: 1200
    height: 800
    minimumWidth: 720
    minimumHeight: 480

    onVisibleChanged: if (visible) shell.libraryRootShown()

    menuBar: MenuBar {
        objectName: "library.menuBar"
        // Its menus are popups: clipping lets a press below it skip its items when the window
        // looks for the item under the pointer.
        clip: true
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

    // The root view: the screen for the application's state (the state chooses it), inside the
    // window values of everything the window shows.
    ViewEnvironment {
        id: content
        objectName: "library.content"
        anchors.fill: parent
        Component.onCompleted: window.state.attachEnvironment(content)

        ActionObserverScope {
            id: observerScope
            anchors.fill: parent
            Component.onCompleted: window.state.attachObserverScope(observerScope)

            // Every screen but the library, loaded by file (a component of this file would be
            // bound to it).
            Loader {
                id: screen
                readonly property string name: window.state.screen
                objectName: "root.screen"
                anchors.fill: parent
                // A loader is a focus scope: the screen it loads takes the keyboard.
                focus: true
                // The identifier the loaded screen takes (its file may bind one of its own).
                property string shownName
                onNameChanged: show()
                Component.onCompleted: show()
                onLoaded: if (item && shownName !== "") item.objectName = shownName

                function show() {
                    source = ""
                    switch (name) {
                    case "library":
                        break
                    case "restoring":
                        shownName = "root.restoring"
                        setSource("ProgressScreen.qml", { text: qsTr("Restoring your account…") })
                        break
                    case "credentialsUnavailable":
                        shownName = "root.credentialsUnavailable"
                        setSource("CredentialsScreen.qml", { windowState: window.state })
                        break
                    case "offlineDownloads":
                        shownName = "root.offlineDownloads"
                        if (window.state.offlineDownloads)
                            setSource("DownloadsPage.qml", { screen: window.state.offlineDownloads })
                        else
                            setSource("PlaceholderPage.qml", { route: "downloads" })
                        break
                    case "checkingServer":
                        shownName = "root.checkingServer"
                        setSource("ProgressScreen.qml", { text: qsTr("Checking server status…") })
                        break
                    case "recovery":
                        shownName = "root.recovery"
                        if (window.state.recovery)
                            setSource("StartupRecoveryScreen.qml", { recovery: window.state.recovery, shell: window.shell })
                        else
                            setSource("PlaceholderPage.qml", { route: "" })
                        break
                    case "loading":
                        shownName = "root.loading"
                        setSource("ProgressScreen.qml", { text: qsTr("Loading") })
                        break
                    case "legacyList":
                        shownName = "root.legacyList"
                        if (window.state.legacyList)
                            setSource("LegacyMovieListScreen.qml", { list: window.state.legacyList, shell: window.shell, windowState: window.state })
                        else
                            setSource("PlaceholderPage.qml", { route: "" })
                        break
                    default:
                        shownName = "mac.login"
                        setSource("SignInScreen.qml", { shell: window.shell })
                    }
                }
            }

            // The library, built anew for each generation of the application.
            Repeater {
                model: window.state.screen === "library" && window.state.libraryBuild > 0 ? [window.state.libraryBuild] : []
                delegate: LibraryView {
                    required property var modelData
                    width: observerScope.width
                    height: observerScope.height
                    shell: window.shell
                    windowState: window.state
                }
            }
        }
    }
}
