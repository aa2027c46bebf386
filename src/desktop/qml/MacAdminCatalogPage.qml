pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// Catalog insights: the "Type" picker (movies or shows; switching asks for nothing), the shown
// list's heading, status, rows in audience order, "Load more" while the list's paging says more
// exists (disabled while a page loads) and "Refresh" of the shown list only. Loads when shown.
MacAdminPage {
    id: page

    property AdminAnalyticsCatalogScreen screen
    /// The list shown: the route's browse state's choice, kept by the adapter.
    readonly property bool showsList: page.screen ? page.screen.showsList : false
    readonly property var metadata: page.screen ? (page.showsList ? page.screen.showsMetadata : page.screen.moviesMetadata) : null
    readonly property var shownRows: page.screen ? (page.showsList ? page.screen.shows : page.screen.movies) : null
    readonly property int rowCount: page.shownRows ? page.shownRows.count : 0
    readonly property bool hasMore: page.metadata !== null && page.metadata !== undefined
                                    && AdminAnalytics.hasMore(page.metadata.page, page.metadata.pageCount,
                                                              page.metadata.total, page.rowCount)

    adapter: page.screen
    title: qsTr("Catalog insights")
    identifier: "mac.admin.analytics.content"
    rows: page.shownRows

    Connections {
        target: page
        function onShownChanged(): void {
            if (page.shown && page.screen)
                page.screen.load();
        }
    }

    MacSegmentedPicker {
        objectName: "mac.admin.analytics.content.type"
        label: qsTr("Type")
        options: [{"value": "movies", "title": qsTr("Movies")}, {"value": "shows", "title": qsTr("Shows")}]
        current: page.showsList ? "shows" : "movies"
        onPicked: value => {
            if (page.screen)
                page.screen.showsList = value === "shows";
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            objectName: "mac.admin.analytics.content.heading"
            text: page.showsList ? qsTr("Shows") : qsTr("Movies")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
        Item { Layout.fillWidth: true }
        Label {
            text: qsTr("Sorted by viewers")
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.analytics.content.status"
        loading: page.screen ? (page.showsList ? page.screen.showsLoading : page.screen.moviesLoading) : false
        error: {
            const text = page.screen ? (page.showsList ? page.screen.showsError : page.screen.moviesError) : "";
            return text !== "" ? text : null;
        }
        isEmpty: page.rowCount === 0
        retryable: true
        onRetry: page.showsList ? page.screen.retryShows() : page.screen.retryMovies()
    }

    rowDelegate: MacAdminCatalogRow {
        id: catalogRow
        required property string itemId
        width: page.columnWidth
        objectName: "mac.admin.analytics.content.row." + catalogRow.itemId
        highest: page.screen ? (page.showsList ? page.screen.showsHighest : page.screen.moviesHighest) : 0
        onClicked: page.showsList ? page.screen.openShow(catalogRow.itemId) : page.screen.openMovie(catalogRow.itemId)
    }

    trailing: [
        Button {
            id: catalogLoadMore
            objectName: "mac.admin.analytics.content.loadMore"
            Keys.onReturnPressed: catalogLoadMore.clicked()
            Keys.onEnterPressed: catalogLoadMore.clicked()
            visible: page.hasMore
            enabled: page.screen ? !(page.showsList ? page.screen.showsLoadingMore : page.screen.moviesLoadingMore) : false
            text: qsTr("Load more")
            onClicked: page.showsList ? page.screen.loadMoreShows() : page.screen.loadMoreMovies()
        },
        Button {
            id: catalogRefresh
            objectName: "mac.admin.analytics.content.refresh"
            Keys.onReturnPressed: catalogRefresh.clicked()
            Keys.onEnterPressed: catalogRefresh.clicked()
            text: qsTr("Refresh")
            onClicked: page.showsList ? page.screen.refreshShows() : page.screen.refreshMovies()
        }
    ]
}
