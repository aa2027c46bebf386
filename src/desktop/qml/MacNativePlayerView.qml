import QtQuick
import QtQuick.Window
import Vantrel.Desktop

// The picture of the coordinator's player, fitted to the area and letterboxed, with its own
// controls floating over it. The controls show while the pointer moves over the picture and hide
// `controlsHideDelay` after it stopped, unless a slider is held or a control has the keyboard
// focus. Keys in the picture: Space plays or pauses, Left and Right skip ten seconds, F enters or
// leaves full screen, Escape leaves it. The window's content decides when the picture has them
// (MacPlaybackWindowView: from the moment the window opens).
//
// While the controls show, the cues stand above them as they stand above the picture's edge
// otherwise: lifted by what the controls take of the picture's height. The controls are drawn
// once the player draws the cues there, and the cues come down once the controls have gone.
Item {
    id: player
    required property MacPlaybackWindowScreen screen
    property int controlsHideDelay: 3000
    property bool pointerMoved: false
    readonly property bool fullScreen: Window.window !== null && Window.window.visibility === Window.FullScreen
    readonly property bool controlsShown: player.pointerMoved || controls.engaged

    objectName: "mac.playback.nativePlayer"
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Video")

    function toggleFullScreen(): void {
        if (player.fullScreen)
            Window.window.showNormal();
        else if (Window.window)
            Window.window.showFullScreen();
    }

    function revealControls(): void {
        player.pointerMoved = true;
        hideTimer.restart();
    }

    // Reached with the keyboard: the controls show, so the next Tab finds them.
    onActiveFocusChanged: {
        if (player.activeFocus)
            player.revealControls();
    }
    Keys.onPressed: event => {
        player.revealControls();
        if (event.key === Qt.Key_Space)
            player.screen.togglePlayPause();
        else if (event.key === Qt.Key_Left)
            player.screen.skipBackward();
        else if (event.key === Qt.Key_Right)
            player.screen.skipForward();
        else if (event.key === Qt.Key_F)
            player.toggleFullScreen();
        else if (event.key === Qt.Key_Escape && player.fullScreen)
            Window.window.showNormal();
        else
            return;
        event.accepted = true;
    }

    MpvVideoItem {
        id: video
        objectName: "mac.playback.video"
        anchors.fill: parent
        screen: player.screen
        liftsSubtitles: player.controlsShown
        subtitleClearance: player.height - controls.y
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: player.revealControls()
        onPositionChanged: player.revealControls()
        onPressed: {
            player.forceActiveFocus();
            player.revealControls();
        }
    }

    Timer {
        id: hideTimer
        interval: player.controlsHideDelay
        onTriggered: player.pointerMoved = false
    }

    MacPlayerViewControls {
        id: controls
        screen: player.screen
        fullScreen: player.fullScreen
        visible: video.subtitlesLifted
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, 760)
        onToggleFullScreen: player.toggleFullScreen()
    }
}
