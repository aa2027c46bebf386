import QtQuick
import Vantrel.Desktop

// A detail page (`page`) over the adapter the test gives (`screen`), inside a view environment
// whose refresh sequence the test raises and an action observer scope the test fills.
ViewEnvironment {
    id: host
    objectName: "detailEnvironment"
    width: 1200
    height: 2400

    property url page
    property QtObject screen: null
    /// The page is made once the test has written the environment's values.
    property bool ready: false

    ActionObserverScope {
        objectName: "observerScope"
        anchors.fill: parent

        Loader {
            id: loader
            objectName: "detailLoader"
            anchors.fill: parent
            function build(): void {
                if (host.ready && loader.source.toString() === "")
                    loader.setSource(host.page, {"screen": host.screen});
            }
            Component.onCompleted: loader.build()
            Connections {
                target: host
                function onReadyChanged(): void { loader.build(); }
            }
        }
    }
}
