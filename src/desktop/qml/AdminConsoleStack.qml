import QtQuick
import Vantrel.Desktop

// The console's navigation stack of one context: the console home, then the pages of the
// console's path. Back is the window's; the host hands it to the console.
NavigationStack {
    id: consoleStack
    required property AdminConsoleScreen console

    objectName: "mac.admin.stack"
    host: consoleStack.console.host
    ownBack: false
    root: ViewEnvironment {
        id: homeEnvironment
        objectName: "mac.admin.home.root"
        Component.onCompleted: {
            consoleStack.console.writeEnvironment(homeEnvironment, "")
            homeLoader.setSource(consoleStack.console.homeURL, consoleStack.console.homeProperties)
        }
        Loader {
            id: homeLoader
            anchors.fill: parent
        }
    }
}
