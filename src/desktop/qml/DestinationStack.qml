import QtQuick
import Vantrel.Desktop

// The navigation stack of one root destination in the library: its root page (`rootPage`:
// `url` and `properties`, from the window's page registry), then the pages of the routes
// pushed on it. Back is the window's (toolbar, menu and Ctrl+[), not the stack's.
NavigationStack {
    id: destinationStack
    required property string destination
    required property var rootPage

    objectName: "library.stack." + destination
    ownBack: false
    root: Loader {
        objectName: "library.stack.root"
        Component.onCompleted: setSource(destinationStack.rootPage.url, destinationStack.rootPage.properties)
    }
}
