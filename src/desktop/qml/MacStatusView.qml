import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The status block at the top of a page: a spinner with "Loading" while the page loads, else
// the error (shown as the model words it, plain text) with "Retry", else "No Results" when the
// page has nothing to list, else nothing (it takes no space). `retry` is the page's to handle.
Item {
    id: status

    property bool isLoading: false
    /// The error text; null or undefined for none (an empty text is still an error).
    property var error: null
    property bool isEmpty: false
    readonly property bool hasError: status.error !== null && status.error !== undefined
    /// "loading", "error", "empty" or "none".
    readonly property string shownState: status.isLoading ? "loading"
                                         : status.hasError ? "error"
                                         : status.isEmpty ? "empty" : "none"

    signal retry()

    Layout.fillWidth: true
    visible: status.shownState !== "none"
    implicitWidth: 320
    implicitHeight: status.shownState === "loading" ? loading.implicitHeight
                    : status.shownState === "error" ? failure.implicitHeight
                    : status.shownState === "empty" ? empty.implicitHeight : 0

    ColumnLayout {
        id: loading
        objectName: "macStatus.loading"
        visible: status.shownState === "loading"
        width: parent.width
        spacing: 8
        Item { implicitHeight: 12 }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: loading.visible
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Loading")
        }
        Item { implicitHeight: 12 }
    }

    Rectangle {
        id: failure
        objectName: "macStatus.error"
        visible: status.shownState === "error"
        width: parent.width
        implicitHeight: failureColumn.implicitHeight + 32
        radius: 12
        color: Qt.rgba(palette.base.r, palette.base.g, palette.base.b, 0.7)
        border.color: UtilityScreenStyle.borderColor

        ColumnLayout {
            id: failureColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                SymbolIcon {
                    name: "exclamationmark.triangle"
                    color: "red"
                    size: 18
                    Layout.alignment: Qt.AlignTop
                }
                Label {
                    objectName: "macStatus.errorText"
                    Layout.fillWidth: true
                    text: status.hasError ? String(status.error) : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "red"
                }
            }
            Button {
                objectName: "macStatus.retry"
                text: qsTr("Retry")
                onClicked: status.retry()
                Keys.onReturnPressed: status.retry()
                Keys.onEnterPressed: status.retry()
            }
        }
    }

    ColumnLayout {
        id: empty
        objectName: "macStatus.empty"
        visible: status.shownState === "empty"
        width: parent.width
        spacing: 10
        Item { implicitHeight: 16 }
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "film"
            color: SecondaryStyle.color
            size: 40
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No Results")
            font.pixelSize: 20
            font.bold: true
        }
        Item { implicitHeight: 16 }
    }
}
