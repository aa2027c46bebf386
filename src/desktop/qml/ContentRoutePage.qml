import QtQuick
import Vantrel.Desktop

// The page of a pushed route, inside an environment that files the page's scroll offsets under
// that route. The page itself is loaded with its properties and screen adapter.
ViewEnvironment {
    id: routePage
    required property url page
    property var pageProperties: ({})
    property var contentRoute
    property QtObject screen: null

    objectName: "content.route"

    Component.onCompleted: {
        writeScrollPositionRoute(contentRoute)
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
