import QtQuick
import Vantrel.Desktop

// A browse page (`pageUrl`) over the adapter the test gives (`screen`), inside a view
// environment whose refresh sequence the test raises.
ViewEnvironment {
    id: host
    objectName: "browseEnvironment"
    width: 1200
    height: 1600

    property url pageUrl
    property QtObject screen: null
    /// The page is made once the test has written the environment's values.
    property bool ready: false

    Loader {
        id: loader
        objectName: "browseLoader"
        anchors.fill: parent
        function build(): void {
            if (host.ready && loader.source.toString() === "")
                loader.setSource(host.pageUrl, {"screen": host.screen});
        }
        Component.onCompleted: loader.build()
        Connections {
            target: host
            function onReadyChanged(): void { loader.build(); }
        }
    }
}
