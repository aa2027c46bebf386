import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The picture's own controls, floating over its lower part: play/pause, a frame back and
// forward, the position between the elapsed time and the duration (moving it seeks through the
// coordinator when released, or by ten seconds per arrow key; disabled while the coordinator
// cannot seek and for live media), the volume with its mute button, and full screen.
Rectangle {
    id: controls
    required property MacPlaybackWindowScreen screen
    required property bool fullScreen
    /// A slider is held or a control has the keyboard focus: the controls stay.
    readonly property bool engaged: position.pressed || volume.pressed || controls.activeFocusInside
    readonly property bool activeFocusInside: {
        let item = controls.Window.activeFocusItem;
        while (item) {
            if (item === controls)
                return true;
            item = item.parent;
        }
        return false;
    }

    signal toggleFullScreen()

    objectName: "mac.playback.playerControls"
    color: "#d91c1c1f"
    radius: 12
    border.color: "#33ffffff"
    implicitHeight: row.implicitHeight + 16

    component ControlButton: MacPlaybackMenuButton {
        toolTipText: text
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        ControlButton {
            objectName: "mac.playback.playPause"
            text: controls.screen.isPlaying ? qsTr("Pause") : qsTr("Play")
            iconName: controls.screen.isPlaying ? "pause.fill" : "play.fill"
            onClicked: controls.screen.togglePlayPause()
        }
        ControlButton {
            objectName: "mac.playback.frameBackward"
            visible: controls.screen.showsTransport
            text: qsTr("Previous Frame")
            iconName: "backward.frame.fill"
            onClicked: controls.screen.stepFrame(false)
        }
        ControlButton {
            objectName: "mac.playback.frameForward"
            visible: controls.screen.showsTransport
            text: qsTr("Next Frame")
            iconName: "forward.frame.fill"
            onClicked: controls.screen.stepFrame(true)
        }
        Label {
            objectName: "mac.playback.elapsed"
            text: controls.screen.elapsedText
            color: "white"
        }
        Slider {
            id: position
            objectName: "mac.playback.position"
            Layout.fillWidth: true
            Layout.minimumWidth: 120
            enabled: controls.screen.canScrub
            from: 0
            to: Math.max(1, controls.screen.duration)
            stepSize: 10
            snapMode: Slider.NoSnap
            focusPolicy: Qt.StrongFocus
            palette.dark: "#f2f2f2"
            palette.midlight: "#59ffffff"
            Accessible.name: qsTr("Position")
            // Follows the player except while the user holds it.
            Binding on value {
                when: !position.pressed
                value: controls.screen.elapsed
                restoreMode: Binding.RestoreNone
            }
            onPressedChanged: {
                if (!position.pressed)
                    controls.screen.seekTo(position.value);
            }
            // An arrow key moves it by its step: that is a seek of its own.
            onMoved: {
                if (!position.pressed)
                    controls.screen.seekTo(position.value);
            }
        }
        Label {
            objectName: "mac.playback.duration"
            text: controls.screen.durationText
            color: "white"
        }
        ControlButton {
            objectName: "mac.playback.mute"
            text: controls.screen.muted ? qsTr("Unmute") : qsTr("Mute")
            iconName: controls.screen.muted ? "speaker.slash.fill" : "speaker.wave.2"
            onClicked: controls.screen.muted = !controls.screen.muted
        }
        Slider {
            id: volume
            objectName: "mac.playback.volume"
            Layout.preferredWidth: 90
            from: 0
            to: 1
            stepSize: 0.1
            value: controls.screen.volume
            focusPolicy: Qt.StrongFocus
            palette.dark: "#f2f2f2"
            palette.midlight: "#59ffffff"
            Accessible.name: qsTr("Volume")
            onMoved: controls.screen.volume = volume.value
        }
        ControlButton {
            objectName: "mac.playback.fullScreen"
            text: controls.fullScreen ? qsTr("Exit Full Screen") : qsTr("Enter Full Screen")
            iconName: controls.fullScreen ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right"
            onClicked: controls.toggleFullScreen()
        }
    }
}
