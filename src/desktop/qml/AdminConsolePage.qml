import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The admin console in the library window: the access page without an administrator's session,
// else the console home and the pages of the console's path on a navigation stack without a bar
// of its own (Back is the window's). The stack is built anew for every console context, so
// nothing of an old context survives.
ScreenPage {
    id: page
    property AdminConsoleScreen screen
    adapter: screen
    title: qsTr("Admin")
    objectName: "mac.admin.root"

    onShownChanged: {
        if (!page.screen)
            return
        if (page.shown)
            page.screen.pageShown(page)
        else
            page.screen.pageHidden(page)
    }
    Component.onDestruction: {
        if (page.screen)
            page.screen.pageHidden(page)
    }

    background: Rectangle { color: page.palette.window }

    MacUnavailableView {
        objectName: "mac.admin.access"
        visible: !page.screen || !page.screen.accessGranted
        anchors.centerIn: parent
        width: parent.width
        symbol: "lock"
        title: qsTr("Admin access required")
    }

    // One stack per console context: a new context loads a new one.
    readonly property bool consoleShown: page.screen !== null && page.screen.accessGranted && page.screen.host !== null
    readonly property string contextID: page.screen ? page.screen.contextID : ""
    // Built once the page is complete: the values settle while it is made, and a stack built
    // for each of them would be thrown away with its home (which asks the server on showing).
    property bool built: false
    onConsoleShownChanged: if (page.built) page.loadConsole()
    onContextIDChanged: if (page.built) page.loadConsole()
    Component.onCompleted: {
        page.built = true
        page.loadConsole()
    }

    function loadConsole(): void {
        consoleLoader.source = ""
        if (page.consoleShown)
            consoleLoader.setSource("AdminConsoleStack.qml", {consoleScreen: page.screen})
    }

    Loader {
        id: consoleLoader
        objectName: "mac.admin.console"
        anchors.fill: parent
    }
}
