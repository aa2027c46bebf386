import QtQuick
import Vantrel.Desktop

// The console's navigation stack of one context: the console home, then the pages of the
// console's path. Back is the window's; the host hands it to the console.
NavigationStack {
    id: consoleStack
    required property AdminConsoleScreen consoleScreen

    objectName: "mac.admin.stack"
    host: consoleStack.consoleScreen.host
    ownBack: false
    root: ViewEnvironment {
        id: homeEnvironment
        objectName: "mac.admin.home.root"
        Component.onCompleted: {
            consoleStack.consoleScreen.writeEnvironment(homeEnvironment, "")
            homeLoader.setSource(consoleStack.consoleScreen.homeURL, consoleStack.consoleScreen.homeProperties)
        }
        Loader {
            id: homeLoader
            anchors.fill: parent
        }
    }
}
