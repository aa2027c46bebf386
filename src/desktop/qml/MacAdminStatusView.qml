import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The loading, error and empty states of a console page in one place: "Loading…" with a
// spinner while a load runs; the error row (the text as the model words it, plain text, in red
// with a warning symbol, and "Retry" only when the page handles it, `retryable`) whether or not a load runs;
// else, when the page has nothing to show and nothing loads, "No results" with a tray. Nothing
// at all otherwise (it takes no space).
ColumnLayout {
    id: status

    property bool loading: false
    /// The error text; null or undefined for none (an empty text is still an error).
    property var error: null
    property bool isEmpty: false
    /// Whether the page handles Retry (`retry`); no button without it.
    property bool retryable: false
    readonly property bool hasError: status.error !== null && status.error !== undefined
    readonly property var parts: AdminConsole.statusParts(status.loading, status.hasError, status.isEmpty)

    signal retry()

    Layout.fillWidth: true
    spacing: 12
    visible: status.parts.length > 0

    ColumnLayout {
        objectName: "mac.admin.status.loading"
        visible: status.parts.indexOf("loading") >= 0
        Layout.fillWidth: true
        Layout.margins: 11
        spacing: 6
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Loading…")
        }
    }

    Rectangle {
        objectName: "mac.admin.status.error"
        visible: status.parts.indexOf("error") >= 0
        Layout.fillWidth: true
        implicitHeight: errorRow.implicitHeight + 24
        radius: 8
        color: Qt.rgba(status.palette.windowText.r, status.palette.windowText.g, status.palette.windowText.b, 0.06)

        RowLayout {
            id: errorRow
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8

            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle"
                color: "#d70015"
                size: 16
            }
            Label {
                objectName: "mac.admin.status.errorText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: status.hasError ? String(status.error) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#d70015"
            }
            Button {
                objectName: "mac.admin.status.retry"
                Layout.alignment: Qt.AlignTop
                visible: status.retryable
                text: qsTr("Retry")
                onClicked: status.retry()
            }
        }
    }

    MacUnavailableView {
        objectName: "mac.admin.status.empty"
        visible: status.parts.indexOf("empty") >= 0
        Layout.fillWidth: true
        symbol: "tray"
        title: qsTr("No results")
    }
}
