pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vantrel.Desktop

// The playback window's content: the player area above the control bar. The player area is a
// black fill, the video while the coordinator has a player, and on top the preparing overlay
// ("Preparing playback…") or the failure panel ("Unable to Play", the issue's message and its
// actions). The content asks for at least 640×360.
//
// The window's keys start in the picture, from the moment the window opens (even before the
// picture shows: its keys ask nothing of a playback that cannot take them), and go back to it
// whenever a new playback takes the window or the window is shown again. A control the member
// focuses keeps them until it goes away (hidden, or the focus left it for nowhere, as a closed
// menu leaves it); then the picture takes them back. An open menu or the statistics panel keeps
// the keys it takes. Coming back to the window, Qt gives them back to whichever held them.
Item {
    id: view
    required property MacPlaybackWindowScreen screen
    readonly property size minimumContentSize: Qt.size(640, 360)
    readonly property bool fullScreen: Window.window !== null && Window.window.visibility === Window.FullScreen

    objectName: "mac.playback.root"
    implicitWidth: minimumContentSize.width
    implicitHeight: minimumContentSize.height
    Accessible.role: Accessible.Grouping
    Accessible.name: view.screen.title
    onFullScreenChanged: view.screen.reportFullScreen(view.fullScreen)

    /// The item that last held the window's keys: Qt keeps it while the window is inactive or
    /// hidden and gives it the keys again when the window comes back.
    property Item keyHolder: null

    /// `item` stands in this view (a popup's items stand in the window's overlay instead).
    function holds(item: Item): bool {
        for (let inside = item; inside; inside = inside.parent) {
            if (inside === view)
                return true;
        }
        return false;
    }

    /// Gives the keys to the picture when nothing that can use them holds them, and when
    /// `fromControls`, from a control of this view too.
    function giveKeysToThePicture(fromControls: bool): void {
        const window = view.Window.window;
        if (!window)
            return;
        if (!window.active && !fromControls)
            return; // the window's return gives the keys back, and this runs again then
        const holder = window.active ? window.activeFocusItem : view.keyHolder;
        if (holder === picture)
            return;
        if (holder === null || holder === window.contentItem || !holder.visible || (fromControls && view.holds(holder)))
            picture.forceActiveFocus();
    }
    // Looks on the next turn of the event loop, once the change that asked has settled (a
    // closing menu hands the focus on, the window's return gives it back).
    Timer {
        id: keysInUse
        interval: 0
        onTriggered: view.giveKeysToThePicture(false)
    }

    Connections {
        target: view.Window.window
        function onActiveFocusItemChanged(): void {
            if (view.Window.window.activeFocusItem)
                view.keyHolder = view.Window.window.activeFocusItem;
            keysInUse.restart();
        }
        function onActiveChanged(): void {
            keysInUse.restart();
        }
        function onVisibleChanged(): void {
            if (view.Window.window.visible)
                view.giveKeysToThePicture(true);
        }
    }
    Connections {
        target: view.screen
        function onTitleChanged(): void {
            view.giveKeysToThePicture(true);
        }
    }

    component PanelBackground: Rectangle {
        color: "#d92c2c30"
        radius: 14
        border.color: "#33ffffff"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            id: playerArea
            objectName: "mac.playback.playerArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: view.minimumContentSize.width
            clip: true

            Rectangle {
                anchors.fill: parent
                color: "black"
            }

            MacNativePlayerView {
                id: picture
                anchors.fill: parent
                visible: view.screen.showsPlayer
                focus: true
                screen: view.screen
                // A control the member focused may have gone with the picture's controls.
                onVisibleChanged: keysInUse.restart()
            }

            PanelBackground {
                objectName: "mac.playback.preparing"
                visible: view.screen.overlay === "preparing"
                anchors.centerIn: parent
                width: preparingRow.implicitWidth + 48
                height: preparingRow.implicitHeight + 48

                Row {
                    id: preparingRow
                    anchors.centerIn: parent
                    spacing: 10
                    ProgressSpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        color: "white"
                        running: parent.parent.visible
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Preparing playback…")
                        color: "white"
                    }
                }
            }

            PanelBackground {
                objectName: "mac.playback.failure"
                visible: view.screen.overlay === "failure"
                // The default button (`highlighted`, the one Return presses) in the accent: the
                // style's dark grey box would all but vanish on the dark panel (1.3:1); the accent
                // stands out from it (3.2:1) and its white text reads on it (4.8:1).
                palette.dark: view.palette.highlight
                // The flat "Open in YouTube" draws its text in `windowText`, the style's near-black
                // (1.03:1 on the panel: it could not be read); white, as the title.
                palette.windowText: "white"
                anchors.centerIn: parent
                width: Math.min(540, playerArea.width - 32)
                height: failureColumn.implicitHeight + 48

                ColumnLayout {
                    id: failureColumn
                    anchors.fill: parent
                    anchors.margins: 24
                    spacing: 12

                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "exclamationmark.triangle"
                        color: "white"
                        size: 36
                    }
                    Label {
                        objectName: "mac.playback.failure.title"
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Unable to Play")
                        color: "white"
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Label {
                        objectName: "mac.playback.failure.message"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: view.screen.failureMessage
                        color: "#e6ffffff"
                    }
                    // Centred under the message, each line on its own when they wrap.
                    MacCenteredFlow {
                        objectName: "mac.playback.failure.actions"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        spacing: 8
                        Button {
                            objectName: "mac.playback.failure.retry"
                            visible: view.screen.showsTryAgain
                            text: qsTr("Try Again")
                            highlighted: true
                            onClicked: view.screen.retry()
                        }
                        Button {
                            objectName: "mac.playback.failure.startFromBeginning"
                            visible: view.screen.showsStartFromBeginning
                            text: qsTr("Start from Beginning")
                            onClicked: view.screen.startFromBeginning()
                        }
                        Button {
                            objectName: "mac.playback.failure.provider"
                            visible: view.screen.providerURL !== ""
                            text: qsTr("Open in YouTube")
                            flat: true
                            onClicked: view.screen.openProviderPage()
                        }
                        Button {
                            objectName: "mac.playback.failure.report"
                            text: qsTr("Report Playback Problem")
                            onClicked: view.screen.reportFailure()
                        }
                        Button {
                            objectName: "mac.playback.failure.close"
                            text: qsTr("Close")
                            onClicked: view.screen.stop()
                        }
                    }
                }
            }
        }

        MacPlaybackControlsView {
            Layout.fillWidth: true
            screen: view.screen
        }
    }
}
