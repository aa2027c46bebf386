import QtQuick
import QtQuick.Window
import Vantrel.Desktop

// The window titles play in: 1120×700, never smaller than 640×400. The controller titles it,
// brings it forward and turns a close by the user into a stop; its content is the window view.
Window {
    id: window
    required property MacPlaybackWindowScreen screen

    objectName: "mac.playback.window"
    title: qsTr("Vantrel")
    width: 1120
    height: 700
    minimumWidth: 640
    minimumHeight: 400
    color: "black"

    MacPlaybackWindowView {
        anchors.fill: parent
        screen: window.screen
    }
}
