pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One download of the downloads page as a card: its artwork (a local poster or backdrop, else
// the remote one, else the download symbol), its title and subtitle (selectable, plain text),
// the state line with its symbol and the file size, the progress bar while the server or the
// transfer works, the failure text of a failed download, and Play, Retry and Delete (the
// trash only asks the page to confirm). The same three are in the card's context menu (right
// click, the Menu key or Shift+F10 while the card has the focus). `card` holds what the card
// shows (`DownloadsScreen`'s card values); the card holds no state of its own.
FocusScope {
    id: row

    property var card: ({})
    property DownloadsScreen screen: null

    readonly property string downloadId: row.card.id ?? ""
    readonly property color stateColor: UtilityScreenStyle.systemColor(row.card.failed ? "red" : "green")
    readonly property bool hasProgress: row.card.progress !== null && row.card.progress !== undefined
    readonly property bool hasFailure: row.card.failureText !== null && row.card.failureText !== undefined
    readonly property bool hasSize: row.card.sizeText !== null && row.card.sizeText !== undefined
    readonly property alias contextMenu: menu

    signal deleteRequested(string downloadId)

    function openMenu(): void {
        menu.popup(row, 16, row.height / 2);
    }
    /// Before the list keeps the card for another download: no menu or selection carries over.
    function release(): void {
        menu.close();
        titleText.deselect();
        subtitleText.deselect();
    }

    objectName: "mac.downloads.row." + row.downloadId
    activeFocusOnTab: true
    implicitWidth: 480
    implicitHeight: content.implicitHeight + 32
    Accessible.role: Accessible.Grouping
    Accessible.name: row.card.title ?? ""
    Keys.onMenuPressed: row.openMenu()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier)) {
            row.openMenu();
            event.accepted = true;
        }
    }

    Rectangle {
        objectName: row.objectName + ".outline"
        anchors.fill: parent
        radius: 12
        color: UtilityScreenStyle.cardBackground
        border.width: row.activeFocus ? 2 : 0
        border.color: row.palette.highlight
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }
    Menu {
        id: menu
        objectName: "mac.downloads.menu." + row.downloadId
        // Play and Retry are in the menu only while the download allows them.
        OptionalMenuItem {
            id: playEntry
            menu: menu
            shown: row.card.canPlay === true
            MenuItem {
                objectName: "mac.downloads.menu.play." + row.downloadId
                text: qsTr("Play download")
                onTriggered: row.screen?.playDownload(row.downloadId)
            }
        }
        OptionalMenuItem {
            menu: menu
            follows: playEntry
            shown: row.card.canRetry === true
            MenuItem {
                objectName: "mac.downloads.menu.retry." + row.downloadId
                text: qsTr("Retry download")
                onTriggered: row.screen?.retryDownload(row.downloadId)
            }
        }
        MenuItem {
            objectName: "mac.downloads.menu.delete." + row.downloadId
            text: qsTr("Delete download")
            onTriggered: row.deleteRequested(row.downloadId)
        }
    }

    RowLayout {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        Item {
            Layout.preferredWidth: 72
            Layout.preferredHeight: 108
            Layout.alignment: Qt.AlignTop
            Accessible.ignored: true
            ArtworkImage {
                id: artwork
                objectName: "mac.downloads.artwork." + row.downloadId
                anchors.fill: parent
                url: row.card.artwork ?? ""
                targetPixelSize: Qt.size(144, 216)
                fillMode: Image.PreserveAspectCrop
                clip: true
            }
            SymbolIcon {
                anchors.centerIn: parent
                visible: artwork.phase !== "success"
                name: "arrow.down.circle"
                size: 34
                color: SecondaryStyle.color
            }
            CornerMask {
                anchors.fill: parent
                radius: 8
                color: UtilityScreenStyle.cardBackground
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            TextEdit {
                id: titleText
                objectName: "mac.downloads.title." + row.downloadId
                Layout.fillWidth: true
                text: row.card.title ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                font.bold: true
                color: row.palette.windowText
                selectionColor: row.palette.highlight
            }
            TextEdit {
                id: subtitleText
                objectName: "mac.downloads.subtitle." + row.downloadId
                visible: text !== ""
                Layout.fillWidth: true
                text: row.card.subtitle ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: 12
                color: SecondaryStyle.color
                selectionColor: row.palette.highlight
            }
            RowLayout {
                spacing: 8
                SymbolIcon {
                    objectName: "mac.downloads.stateSymbol." + row.downloadId
                    name: row.card.stateSymbol ?? "arrow.down.circle"
                    size: 15
                    color: row.stateColor
                    Layout.preferredWidth: 15
                    Layout.preferredHeight: 15
                }
                Label {
                    objectName: "mac.downloads.state." + row.downloadId
                    text: row.card.stateText ?? ""
                    textFormat: Text.PlainText
                    color: row.stateColor
                    font.pixelSize: 13
                }
                Label {
                    objectName: "mac.downloads.size." + row.downloadId
                    visible: row.hasSize
                    text: row.hasSize ? row.card.sizeText : ""
                    textFormat: Text.PlainText
                    color: SecondaryStyle.color
                    font.pixelSize: 13
                }
            }
            ProgressBar {
                id: bar
                objectName: "mac.downloads.progress." + row.downloadId
                Layout.fillWidth: true
                visible: row.hasProgress
                from: 0
                to: 1
                value: row.hasProgress ? row.card.progress : 0
                contentItem: Item {
                    implicitHeight: 6
                    Rectangle {
                        width: bar.visualPosition * parent.width
                        height: parent.height
                        radius: 3
                        color: UtilityScreenStyle.systemColor("green")
                    }
                }
                background: Rectangle {
                    implicitHeight: 6
                    radius: 3
                    color: row.palette.mid
                }
            }
            Label {
                objectName: "mac.downloads.failure." + row.downloadId
                Layout.fillWidth: true
                visible: row.hasFailure
                text: row.hasFailure ? row.card.failureText : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: UtilityScreenStyle.systemColor("red")
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                MacSymbolButton {
                    objectName: "mac.downloads.play." + row.downloadId
                    visible: row.card.canPlay === true
                    text: qsTr("Play download")
                    symbol: "play.fill"
                    onClicked: row.screen?.playDownload(row.downloadId)
                }
                MacSymbolButton {
                    objectName: "mac.downloads.retry." + row.downloadId
                    visible: row.card.canRetry === true
                    text: qsTr("Retry download")
                    symbol: "arrow.clockwise"
                    onClicked: row.screen?.retryDownload(row.downloadId)
                }
                Item { Layout.fillWidth: true }
                MacIconButton {
                    objectName: "mac.downloads.delete." + row.downloadId
                    text: qsTr("Delete download")
                    iconName: "trash"
                    onClicked: row.deleteRequested(row.downloadId)
                }
            }
        }
    }
}
