import QtQuick
import Vantrel.Desktop

// The navigation stack of one root destination in the library: its root page, then the pages
// of the routes pushed on it. Back is the window's (toolbar, menu and Ctrl+[), not the stack's.
NavigationStack {
    id: destinationStack
    required property string destination
    required property string title

    objectName: "library.stack." + destination
    ownBack: false
    root: DestinationPlaceholder {
        destination: destinationStack.destination
        title: destinationStack.title
    }
}
