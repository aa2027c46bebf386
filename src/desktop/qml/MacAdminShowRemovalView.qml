import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The remove-show form: the show's movie-database id typed, looked up so that its title is
// verified, then removed after "Remove this show?" (the adapter's alert, naming the title). The
// field shows what the model holds and each edit goes to it; Return in the field sends nothing.
// Every text but the form's own labels comes from the model and is shown as plain text. "Close"
// (Escape on the sheet) asks the sheet to close and tells the model nothing.
ScreenPage {
    id: form
    property AdminShowRemovalScreen screen
    adapter: screen

    signal closeRequested()

    // Absent texts arrive as null or undefined.
    function present(value: var): bool {
        return value !== null && value !== undefined;
    }

    objectName: "mac.admin.removeShow"
    implicitWidth: 500
    implicitHeight: column.implicitHeight + 48
    padding: 24
    focus: true
    background: Rectangle { color: UtilityScreenStyle.pageBackground }

    ColumnLayout {
        id: column
        width: form.availableWidth
        spacing: 16

        Label {
            objectName: "mac.admin.removeShow.heading"
            text: qsTr("Remove a show")
            font.pixelSize: 20
            font.bold: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: qsTr("TMDB ID or URL")
                font.weight: Font.DemiBold
            }
            TextField {
                id: idField
                objectName: "mac.admin.removeShow.input"
                Layout.fillWidth: true
                focus: true
                placeholderText: qsTr("TMDB ID or URL")
                Accessible.name: qsTr("TMDB ID or URL")
                text: form.screen ? form.screen.input : ""
                onTextEdited: if (form.screen) form.screen.input = idField.text
                // Return sends nothing here.
                Keys.onReturnPressed: (event) => event.accepted = true
                Keys.onEnterPressed: (event) => event.accepted = true
            }
        }

        Button {
            id: lookupButton
            objectName: "mac.admin.removeShow.lookup"
            text: qsTr("Look up show")
            enabled: form.screen !== null && form.screen.canReview
            Accessible.name: lookupButton.text
            Keys.onReturnPressed: lookupButton.clicked()
            Keys.onEnterPressed: lookupButton.clicked()
            onClicked: if (form.screen) form.screen.lookup()
        }

        MacAdminCard {
            objectName: "mac.admin.removeShow.verified"
            visible: form.screen !== null && form.present(form.screen.verifiedTitle)
            title: qsTr("Verified show")
            RowLayout {
                spacing: 8
                SymbolIcon {
                    name: "checkmark.shield"
                    color: form.palette.windowText
                    size: 18
                }
                Label {
                    objectName: "mac.admin.removeShow.verifiedTitle"
                    Layout.fillWidth: true
                    text: form.screen && form.present(form.screen.verifiedTitle) ? String(form.screen.verifiedTitle) : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.DemiBold
                }
            }
        }

        Label {
            objectName: "mac.admin.removeShow.result"
            visible: form.screen !== null && form.present(form.screen.resultMessage)
            Layout.fillWidth: true
            text: form.screen && form.present(form.screen.resultMessage) ? String(form.screen.resultMessage) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        MacAdminStatusView {
            objectName: "mac.admin.removeShow.status"
            loading: form.screen !== null && form.screen.isLookingUp
            error: form.screen ? form.screen.errorMessage : null
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Button {
                id: closeButton
                objectName: "mac.admin.removeShow.close"
                text: qsTr("Close")
                Accessible.name: closeButton.text
                Keys.onReturnPressed: closeButton.clicked()
                Keys.onEnterPressed: closeButton.clicked()
                onClicked: form.closeRequested()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "mac.admin.removeShow.progress"
                visible: form.screen !== null && form.screen.isRemoving
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Button {
                id: removeButton
                objectName: "mac.admin.removeShow.remove"
                text: qsTr("Remove show…")
                enabled: form.screen !== null && form.screen.canRemove
                palette.buttonText: "#d70015"
                Accessible.name: removeButton.text
                Keys.onReturnPressed: removeButton.clicked()
                Keys.onEnterPressed: removeButton.clicked()
                onClicked: if (form.screen) form.screen.askToRemove()
            }
        }

        SnapshotCaptureBottomMarker {
            Layout.fillWidth: true
            visible: MacComponents.snapshotTesting()
            identifier: visible ? "mac.admin.removeShow.bottom" : ""
            markerHeight: 1
        }
    }
}
