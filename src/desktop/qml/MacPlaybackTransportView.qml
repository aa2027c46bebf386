import QtQuick
import Vantrel.Desktop

// The skip buttons: ten seconds back and forward through the coordinator, disabled while it
// cannot seek. The control bar shows them only for media that is not live.
Row {
    id: transport
    required property MacPlaybackWindowScreen screen

    spacing: 12

    MacPlaybackMenuButton {
        objectName: "mac.playback.skipBackward"
        text: qsTr("Skip backward 10 seconds")
        toolTipText: text
        iconName: "gobackward.10"
        enabled: transport.screen.canSeek
        onClicked: transport.screen.skipBackward()
    }
    MacPlaybackMenuButton {
        objectName: "mac.playback.skipForward"
        text: qsTr("Skip forward 10 seconds")
        toolTipText: text
        iconName: "goforward.10"
        enabled: transport.screen.canSeek
        onClicked: transport.screen.skipForward()
    }
}
