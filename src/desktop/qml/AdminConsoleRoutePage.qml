import QtQuick
import Vantrel.Desktop

// The page of one console route, inside an environment that gives the page the console's
// dependency context and the route's scroll memory. The page itself is loaded with its
// properties and screen adapter.
ViewEnvironment {
    id: routePage
    required property url page
    property var pageProperties: ({})
    property string routeID
    property AdminConsoleScreen consoleScreen: null
    property QtObject screen: null

    objectName: "mac.admin.route"

    Component.onCompleted: {
        if (consoleScreen)
            consoleScreen.writeEnvironment(routePage, routeID)
        const properties = Object.assign({}, pageProperties)
        if (screen)
            properties.screen = screen
        loader.setSource(page, properties)
    }

    Loader {
        id: loader
        anchors.fill: parent
    }
}
