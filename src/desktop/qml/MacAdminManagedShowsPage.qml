pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The shows the server follows for automatic downloads: "Add show" (the add form in a sheet) and
// "Refresh", the load and removal states, then one card per show in the model's order (its
// movie-database poster and title opening its page, "Stop tracking…" disabled while its own
// removal runs, its id as plain digits, its creation time and its technical details). "Stop
// tracking…" asks first; the confirmed removal goes by the show's movie-database id.
MacAdminPage {
    id: page

    property AdminManagedShowsScreen screen
    /// The show whose removal waits for its confirmation: {id, title}; null for none.
    property var removing: null

    function listed(ids: var, id: string): bool {
        for (let i = 0; i < ids.length; ++i) {
            if (ids[i] === id)
                return true;
        }
        return false;
    }
    function titleOf(value: var): string {
        return value !== null && value !== undefined ? value : qsTr("Untitled Show");
    }

    adapter: page.screen
    title: qsTr("Managed Shows")
    identifier: "mac.admin.managedShows"
    rows: page.screen ? page.screen.shows : null

    RowLayout {
        Layout.fillWidth: true
        Button {
            objectName: "mac.admin.managedShows.add"
            text: qsTr("Add show")
            onClicked: {
                page.screen.beginAdding();
                sheet.open();
            }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "mac.admin.managedShows.refresh"
            text: qsTr("Refresh")
            onClicked: page.screen.refresh()
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.managedShows.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: page.screen ? page.screen.isEmpty : true
        retryable: true
        onRetry: page.screen.refresh()
    }

    MacAdminStatusView {
        objectName: "mac.admin.managedShows.removalStatus"
        loading: false
        error: page.screen ? page.screen.removalErrorMessage : null
        isEmpty: false
    }

    rowDelegate: MacAdminCard {
        id: card
        required property string itemId
        required property var showTitle
        required property string tmdbID
        required property var created
        required property string diagnostics
        objectName: "mac.admin.managedShows.card." + card.itemId
        width: page.columnWidth

        RowLayout {
            Layout.fillWidth: true
            MacAdminNavigationRow {
                objectName: "mac.admin.managedShows.open." + card.itemId
                Layout.fillWidth: true
                title: page.titleOf(card.showTitle)
                posterKind: "tmdbShow"
                posterId: card.tmdbID
                onClicked: page.screen.openShow(card.itemId)
            }
            Button {
                objectName: "mac.admin.managedShows.stop." + card.itemId
                text: qsTr("Stop tracking…")
                enabled: page.screen ? !page.listed(page.screen.removingIDs, card.itemId) : false
                palette.buttonText: "#c0392b"
                onClicked: {
                    page.removing = {"id": card.itemId, "title": card.showTitle};
                    confirmation.open();
                }
            }
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.managedShows.tmdbID." + card.itemId
            label: qsTr("TMDB ID")
            value: card.tmdbID
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.managedShows.created." + card.itemId
            visible: card.created !== null && card.created !== undefined
            label: qsTr("Created")
            value: visible ? card.created : ""
        }
        MacAdminDiagnosticsView {
            value: card.diagnostics
        }
    }

    Dialog {
        id: confirmation
        objectName: "mac.admin.managedShows.confirmation"
        title: qsTr("Stop tracking this show?")
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        closePolicy: Popup.CloseOnEscape
        onClosed: page.removing = null
        Label {
            objectName: "mac.admin.managedShows.confirmationMessage"
            text: page.titleOf(page.removing ? page.removing.title : null)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "mac.admin.managedShows.confirmStop"
                Layout.bottomMargin: 12
                text: qsTr("Stop tracking")
                palette.buttonText: "#c0392b"
                onClicked: {
                    if (page.removing)
                        page.screen.remove(page.removing.id);
                    confirmation.close();
                }
            }
            Button {
                objectName: "mac.admin.managedShows.cancelStop"
                Layout.bottomMargin: 12
                Layout.rightMargin: 12
                text: qsTr("Cancel")
                focus: true
                onClicked: confirmation.close()
            }
        }
    }

    Popup {
        id: sheet
        objectName: "mac.admin.managedShows.sheet"
        modal: true
        parent: Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        // Escape is the form's Cancel; a press outside closes only an untouched, idle form.
        closePolicy: form.hasDraft || form.busy ? Popup.NoAutoClose : Popup.CloseOnPressOutside
        onAboutToShow: form.reset()
        MacAdminManagedShowForm {
            id: form
            screen: page.screen
            width: 460
            onDismissRequested: sheet.close()
        }
    }
}
