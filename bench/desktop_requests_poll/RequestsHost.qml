import QtQuick
import Vantrel.Desktop

// The requests page over the benchmark's adapter (`screen`) inside a view environment, whose
// server reachability the benchmark writes.
ViewEnvironment {
    id: host

    property QtObject screen: null

    Loader {
        anchors.fill: parent
        Component.onCompleted: setSource("qrc:/qt/qml/Vantrel/Desktop/qml/RequestsPage.qml", {"screen": host.screen})
    }
}
