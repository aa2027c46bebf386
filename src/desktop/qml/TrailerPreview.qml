import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A title's trailer playing muted and looping behind its hero. It plays only while the user can
// see it (`TrailerPreviewVisibility`: window shown, active, exposed, the place inside every
// clipping ancestor), the application is active, the main player is not in use and the desktop
// does not ask for less motion. The picture fills the area (cropped, keeping its aspect ratio),
// stays transparent until its first frame is drawn, takes no input and is not read out. The
// sound button (top trailing corner, once a frame is shown and the trailer has sound) flips the
// one sound choice of every preview.
Item {
    id: preview

    /// A trailer card of the page (`TrailerRailModel`).
    property var video: null
    property TrailerPreviewContext context: null
    // Qt Quick's application object has `state`; the linter knows only the QML engine's.
    readonly property bool applicationActive: Qt.application.state === Qt.ApplicationActive // qmllint disable type
    readonly property alias screen: model

    objectName: "mac.trailerPreview"

    TrailerPreviewScreen {
        id: model
        context: preview.context
        video: preview.video
        active: visibility.visibleToUser && preview.applicationActive && !(preview.context?.primaryPlaybackActive ?? false)
                && !MotionPreference.reduceMotion
    }

    TrailerPreviewVisibility {
        id: visibility
        objectName: "mac.trailerPreview.visibility"
        anchors.fill: parent
        applicationActive: preview.applicationActive
    }

    MpvVideoItem {
        objectName: "mac.trailerPreview.video"
        anchors.fill: parent
        preview: model
        visible: model.hasPlayer
        opacity: model.isReadyToDisplay ? 1 : 0
        enabled: false
        Accessible.ignored: true
    }

    ToolButton {
        id: sound
        objectName: "mac.trailerPreview.sound"
        readonly property string label: model.isMuted ? qsTr("Unmute trailer") : qsTr("Mute trailer")

        visible: model.isReadyToDisplay && model.hasAudioTrack
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16
        padding: 8
        focusPolicy: Qt.StrongFocus
        display: AbstractButton.IconOnly
        text: sound.label
        Accessible.name: sound.label
        ToolTip.visible: sound.hovered
        ToolTip.text: sound.label
        ToolTip.delay: 700
        background: Rectangle {
            radius: width / 2
            color: Qt.rgba(0.12, 0.12, 0.12, sound.down ? 0.75 : 0.55)
            border.color: sound.visualFocus ? "white" : Qt.rgba(1, 1, 1, 0.25)
            border.width: sound.visualFocus ? 2 : 1
        }
        contentItem: Item {
            implicitWidth: 16
            implicitHeight: 16
            SymbolIcon {
                anchors.centerIn: parent
                name: model.isMuted ? "speaker.slash.fill" : "speaker.wave.2.fill"
                size: 16
                color: "white"
            }
        }
        onClicked: model.toggleMuted()
        Keys.onReturnPressed: sound.clicked()
        Keys.onEnterPressed: sound.clicked()
    }
}
