import QtQuick
import Vantrel.Desktop

// The picture of the coordinator's player, fitted to the area and letterboxed.
Item {
    id: player
    required property MacPlaybackWindowScreen screen

    objectName: "mac.playback.nativePlayer"

    MpvVideoItem {
        objectName: "mac.playback.video"
        anchors.fill: parent
        screen: player.screen
    }
}
