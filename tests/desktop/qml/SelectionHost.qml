import QtQuick
import Vantrel.Desktop

Item {
    id: window
    width: 480
    height: 640
    required property RootSelectionHost host

    RootSelection {
        host: window.host
        anchors.fill: parent
    }
}
