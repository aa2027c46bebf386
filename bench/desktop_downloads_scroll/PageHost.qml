import QtQuick
import Vantrel.Desktop

// The downloads page (`pageUrl`) over the benchmark's adapter (`screen`) inside a view
// environment, as a library window shows it; the page is made once the benchmark sets `ready`
// (after the view is shown, as a window makes its pages).
ViewEnvironment {
    id: host
    property url pageUrl
    property QtObject screen: null
    property bool ready: false

    Loader {
        id: loader
        anchors.fill: parent
        Connections {
            target: host
            function onReadyChanged(): void { loader.setSource(host.pageUrl, {"screen": host.screen}); }
        }
    }
}
