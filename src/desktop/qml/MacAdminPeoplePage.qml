pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The console's people page: the search bar (field, "Search", "New person", "Refresh"), the
// list status, one card per person (name or e-mail over the e-mail, the administrator badge and
// the last-seen time), then "Load more", or "Loading…" while a further page loads. Typing only
// edits the model's search text; Return and "Search" submit it. "New person" opens the sheet over
// a new, empty form each time. Server texts are plain text.
MacAdminPage {
    id: page

    property AdminPeopleScreen screen

    adapter: page.screen
    title: qsTr("People")
    identifier: "mac.admin.people"
    rows: page.screen ? page.screen.users : null

    RowLayout {
        objectName: "mac.admin.people.searchBar"
        Layout.fillWidth: true
        spacing: 8
        TextField {
            id: searchField
            objectName: "mac.admin.people.search"
            Layout.fillWidth: true
            Layout.minimumWidth: 150
            placeholderText: qsTr("Search people")
            text: page.screen ? page.screen.query : ""
            onTextEdited: if (page.screen) page.screen.query = searchField.text
            onAccepted: if (page.screen) page.screen.submitSearch()
            Accessible.name: qsTr("Search people")
        }
        Button {
            objectName: "mac.admin.people.searchButton"
            text: qsTr("Search")
            onClicked: if (page.screen) page.screen.submitSearch()
        }
        Button {
            objectName: "mac.admin.people.newPerson"
            text: qsTr("New person")
            onClicked: if (page.screen) page.screen.openRegistration()
        }
        Button {
            objectName: "mac.admin.people.refresh"
            text: qsTr("Refresh")
            onClicked: if (page.screen) page.screen.refresh()
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.people.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: page.screen ? page.screen.isEmpty : true
        retryable: true
        onRetry: page.screen.retry()
    }

    rowDelegate: MacAdminCard {
        id: card
        required property string itemId
        required property string personTitle
        required property string subtitle
        required property string symbol
        required property string badge
        required property string detail
        objectName: "mac.admin.people.row." + card.itemId
        width: page.columnWidth

        MacAdminNavigationRow {
            objectName: "mac.admin.people.rowButton." + card.itemId
            Layout.fillWidth: true
            title: card.personTitle
            subtitle: card.subtitle
            symbol: card.symbol
            badge: card.badge
            detail: card.detail
            onClicked: page.screen.select(card.itemId)
        }
    }

    trailing: [
        Button {
            objectName: "mac.admin.people.loadMore"
            visible: page.screen ? page.screen.canLoadMore : false
            text: qsTr("Load more")
            onClicked: page.screen.loadMore()
        },
        RowLayout {
            objectName: "mac.admin.people.loadingMore"
            visible: page.screen ? page.screen.isLoadingMore : false
            spacing: 8
            BusyIndicator {
                running: parent.visible
                implicitWidth: 24
                implicitHeight: 24
            }
            Label { text: qsTr("Loading\u2026") }
        }
    ]

    MacAdminNewPersonSheet {
        id: sheet
        objectName: "mac.admin.createPerson"
        registration: page.screen ? page.screen.registration : null
        onDismissed: if (page.screen) page.screen.closeRegistration()
    }
}
