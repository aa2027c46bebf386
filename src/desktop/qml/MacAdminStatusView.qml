import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The loading, error and empty states of a console page in one place: "Loading…" with a
// spinner while a load runs; the error row (the text as the model words it, plain text, in red
// with a warning symbol, and "Retry" only when the page handles it, `retryable`) whether or not a load runs;
// else, when the page has nothing to show and nothing loads, "No results" with a tray. Nothing
// at all otherwise (it takes no space).
//
// Each part is made when it first shows, then kept; its holder carries the part's name and
// visibility. Most pages show none of them once loaded, and a page built with all three paid for
// a spinner, a button and an empty-state view it never drew. The parts read the view through
// their component's context (a Loader of Qt 6.4 refuses bound components), so the linter is
// told these reads are meant.
ColumnLayout {
    id: statusView

    property bool loading: false
    /// The error text; null or undefined for none (an empty text is still an error).
    property var error: null
    property bool isEmpty: false
    /// Whether the page handles Retry (`retry`); no button without it.
    property bool retryable: false
    readonly property bool hasError: statusView.error !== null && statusView.error !== undefined
    readonly property var parts: AdminConsole.statusParts(statusView.loading, statusView.hasError, statusView.isEmpty)

    signal retry()

    Layout.fillWidth: true
    spacing: 12
    visible: statusView.parts.length > 0

    Loader {
        objectName: "mac.admin.status.loading"
        readonly property bool shown: statusView.parts.indexOf("loading") >= 0
        property bool built: false
        active: shown || built
        visible: shown
        onShownChanged: if (shown) built = true
        Component.onCompleted: if (shown) built = true
        // At its own width, at the leading edge, as the page has always shown it.
        Layout.margins: 11
        sourceComponent: ColumnLayout {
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
    }

    Loader {
        objectName: "mac.admin.status.error"
        readonly property bool shown: statusView.parts.indexOf("error") >= 0
        property bool built: false
        active: shown || built
        visible: shown
        onShownChanged: if (shown) built = true
        Component.onCompleted: if (shown) built = true
        Layout.fillWidth: true
        sourceComponent: Rectangle {
            implicitHeight: errorRow.implicitHeight + 24
            radius: 8
            color: Qt.rgba(statusView.palette.windowText.r, statusView.palette.windowText.g, statusView.palette.windowText.b, 0.06) // qmllint disable unqualified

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
                    text: statusView.hasError ? String(statusView.error) : "" // qmllint disable unqualified
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "#d70015"
                }
                Button {
                    objectName: "mac.admin.status.retry"
                    Layout.alignment: Qt.AlignTop
                    visible: statusView.retryable // qmllint disable unqualified
                    text: qsTr("Retry")
                    onClicked: statusView.retry() // qmllint disable unqualified
                }
            }
        }
    }

    Loader {
        objectName: "mac.admin.status.empty"
        readonly property bool shown: statusView.parts.indexOf("empty") >= 0
        property bool built: false
        active: shown || built
        visible: shown
        onShownChanged: if (shown) built = true
        Component.onCompleted: if (shown) built = true
        Layout.fillWidth: true
        sourceComponent: MacUnavailableView {
            symbol: "tray"
            title: qsTr("No results")
        }
    }
}
