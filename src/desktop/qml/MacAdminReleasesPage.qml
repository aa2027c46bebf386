pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The release feed: the header with "Refresh", the list status, one row per release (its title,
// category, poster and facts) with a divider, the paging status and "Load more", which is shown
// only with the feed's paging known and more to load, and disabled while a page loads. The page
// asks for the first page each time it is shown; the model loads it only once.
MacAdminPage {
    id: page

    property AdminReleasesScreen screen

    title: qsTr("LAT-TEAM")
    identifier: "mac.admin.releases"
    adapter: page.screen

    onShownChanged: {
        if (page.shown)
            page.screen?.loadIfNeeded();
    }

    RowLayout {
        objectName: "mac.admin.releases.header"
        Layout.fillWidth: true
        Text {
            text: qsTr("Latest releases")
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            color: page.palette.windowText
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "mac.admin.releases.refresh"
            text: qsTr("Refresh")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.refresh()
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.releases.listStatus"
        loading: page.screen?.isLoadingInitial ?? false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: (page.screen?.items.count ?? 0) === 0
        retryable: true
        onRetry: page.screen?.refresh()
    }

    rows: page.screen ? page.screen.items : null
    rowDelegate: ColumnLayout {
        id: entry

        required property string itemId
        required property string releaseTitle
        required property var subtitle
        required property string posterKind
        required property string posterId
        required property var badge

        objectName: "mac.admin.releases.entry"
        width: page.columnWidth
        spacing: 0

        MacAdminNavigationRow {
            objectName: "mac.admin.releases.row"
            title: entry.releaseTitle
            subtitle: entry.subtitle ?? ""
            posterKind: entry.posterKind
            posterId: entry.posterId
            badge: entry.badge ?? ""
            onClicked: page.screen?.open(entry.itemId)
        }
        Rectangle {
            color: UtilityScreenStyle.borderColor
            implicitHeight: 1
            Layout.fillWidth: true
        }
    }

    trailing: [
        MacAdminStatusView {
            objectName: "mac.admin.releases.pagingStatus"
            loading: page.screen?.isLoadingMore ?? false
            error: page.screen ? page.screen.paginationErrorMessage : null
            isEmpty: false
            retryable: true
            onRetry: page.screen?.retryNextPage()
        },
        Button {
            objectName: "mac.admin.releases.loadMore"
            visible: page.screen !== null && page.screen.hasMore
            enabled: page.screen !== null && !page.screen.isLoadingMore
            text: qsTr("Load more")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.loadMore()
        }
    ]
}
