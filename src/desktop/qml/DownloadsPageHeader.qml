import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The top of the downloads list, each part only under its condition: the summary card (with
// downloads), the offline banner (offline window), the last online retry's message, the error
// with "Retry" (centred when nothing is listed, as the states below are), and the state area: "Loading downloads..." while a first load runs, the empty
// state when there is nothing to show and no error. In the library window an empty list's
// column is as tall as the page less the list's insets, its content centred. Server texts are
// plain text.
ColumnLayout {
    id: header

    property DownloadsScreen screen: null
    /// The height of the page area.
    property real pageHeight: 0

    readonly property bool hasDownloads: header.screen?.hasDownloads ?? false
    readonly property bool isLoading: header.screen?.isLoading ?? false
    readonly property var errorMessage: header.screen?.errorMessage ?? null
    readonly property var reloadMessage: header.screen?.reloadMessage ?? null
    readonly property bool offline: header.screen?.startsInOfflineMode ?? false
    readonly property bool hasError: header.errorMessage !== null && header.errorMessage !== undefined
    /// The error stands alone (nothing listed): centred as the loading and empty states are.
    readonly property bool errorIsState: header.hasError && !header.hasDownloads
    /// "loading", "empty" or "list".
    readonly property string stateArea: header.isLoading && !header.hasDownloads ? "loading"
                                        : !header.hasDownloads && !header.hasError ? "empty" : "list"
    readonly property real minimumColumnHeight: !header.hasDownloads && !header.offline ? Math.max(0, header.pageHeight - 49) : 0

    spacing: 20

    // Centres the column's content in its minimum height.
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(0, (header.minimumColumnHeight - parts.implicitHeight) / 2)
        visible: Layout.preferredHeight > 0
    }

    ColumnLayout {
        id: parts
        objectName: "mac.downloads.column"
        Layout.fillWidth: true
        spacing: 20

        Rectangle {
            id: summary
            objectName: "mac.downloads.summary"
            visible: header.hasDownloads
            Layout.fillWidth: true
            implicitHeight: summaryRow.implicitHeight + 36
            radius: 14
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Downloads") + ". " + (header.screen?.summaryText ?? "")
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(60 / 255, 153 / 255, 22 / 255, 1) }
                GradientStop { position: 1; color: Qt.rgba(23 / 255, 97 / 255, 15 / 255, 1) }
            }
            RowLayout {
                id: summaryRow
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 14
                SymbolIcon {
                    name: "arrow.down.circle.fill"
                    size: 28
                    color: "white"
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                }
                ColumnLayout {
                    spacing: 4
                    Label {
                        text: qsTr("Downloads")
                        color: "white"
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Label {
                        objectName: "mac.downloads.summary.counts"
                        text: header.screen?.summaryText ?? ""
                        color: "white"
                        font.pixelSize: 13
                    }
                }
                Item { Layout.fillWidth: true }
            }
        }

        Frame {
            objectName: "mac.downloads.offlineBanner"
            visible: header.offline
            Layout.fillWidth: true
            padding: 16
            ColumnLayout {
                width: parent.width
                spacing: 10
                RowLayout {
                    spacing: 8
                    SymbolIcon {
                        name: "wifi.slash"
                        size: 16
                        color: header.palette.windowText
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                    }
                    Label {
                        text: qsTr("Offline Mode")
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
                Label {
                    objectName: "mac.downloads.offlineBanner.text"
                    Layout.fillWidth: true
                    text: qsTr("Only downloaded movies and episodes are available right now.")
                    wrapMode: Text.Wrap
                    color: SecondaryStyle.color
                }
                MacSymbolButton {
                    objectName: "mac.downloads.reloadAppContent"
                    text: qsTr("Reload app content")
                    symbol: "arrow.clockwise"
                    enabled: !(header.screen?.isRetryingOnlineMode ?? false)
                    onClicked: header.screen?.reloadAppContent()
                }
            }
        }

        Label {
            objectName: "mac.downloads.reloadMessage"
            visible: header.reloadMessage !== null && header.reloadMessage !== undefined
            Layout.fillWidth: true
            text: visible ? header.reloadMessage : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }

        // The row always fills the column (a column whose parts all keep their own width
        // shrinks to them and sits at the left); standing alone, two spacers centre its content.
        RowLayout {
            objectName: "mac.downloads.error"
            visible: header.hasError
            Layout.fillWidth: true
            spacing: 8
            Item {
                visible: header.errorIsState
                Layout.fillWidth: true
            }
            SymbolIcon {
                name: "exclamationmark.triangle.fill"
                size: 16
                color: UtilityScreenStyle.systemColor("red")
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                Layout.alignment: Qt.AlignTop
            }
            Label {
                objectName: "mac.downloads.error.text"
                Layout.fillWidth: !header.errorIsState
                Layout.maximumWidth: header.errorIsState ? 560 : Infinity
                text: header.hasError ? header.errorMessage : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: header.errorIsState ? Text.AlignHCenter : Text.AlignLeft
                color: UtilityScreenStyle.systemColor("red")
            }
            Item {
                visible: header.errorIsState
                Layout.fillWidth: true
            }
        }
        MacSymbolButton {
            objectName: "mac.downloads.retry"
            visible: header.hasError
            Layout.alignment: header.errorIsState ? Qt.AlignHCenter : Qt.AlignLeft
            text: qsTr("Retry")
            onClicked: header.screen?.refresh()
        }

        ColumnLayout {
            objectName: "mac.downloads.loading"
            visible: header.stateArea === "loading"
            Layout.fillWidth: true
            Layout.minimumHeight: 180
            spacing: 8
            Item { Layout.fillHeight: true }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
            }
            // Filling the width lets the column grow to it (a column whose parts all keep their
            // own width cannot) so the indicator centres in the page.
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Loading downloads...")
            }
            Item { Layout.fillHeight: true }
        }

        MacUnavailableView {
            objectName: "mac.downloads.emptyState"
            visible: header.stateArea === "empty"
            symbol: "arrow.down.circle"
            title: qsTr("No downloads yet.")
            description: qsTr("Movies and episodes you save for offline playback will appear here.")
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(0, (header.minimumColumnHeight - parts.implicitHeight) / 2)
        visible: Layout.preferredHeight > 0
    }
}
