pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A movie's insights: the status (never its empty state), then only while the model holds the
// movie its header (the library poster and "View title in Vantrel", which opens the movie in
// the library window), its statistics when there are any, its viewers (a person's row opens
// the person's page) with their technical details, and "Load more" while the viewers' paging
// says more exist (disabled while a page loads); "Refresh" always. The page's lifecycle loads
// the model on its first appearance.
MacAdminPage {
    id: page

    property AdminAnalyticsMovieScreen screen
    readonly property bool hasMovie: page.screen ? page.screen.hasMovie : false
    readonly property int viewerCount: page.screen ? page.screen.viewers.count : 0
    readonly property var metadata: page.screen ? page.screen.metadata : null
    readonly property bool hasMore: page.metadata !== null && page.metadata !== undefined
                                    && AdminAnalytics.hasMore(page.metadata.page, page.metadata.pageCount,
                                                              page.metadata.total, page.viewerCount)

    adapter: page.screen
    title: qsTr("Movie insights")
    identifier: "mac.admin.analytics.movie"
    rows: page.hasMovie ? page.screen.viewers : null

    MacAdminStatusView {
        objectName: "mac.admin.analytics.movie.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        retryable: true
        onRetry: page.screen.retry()
    }
    MacAdminCatalogIdentityHeader {
        visible: page.hasMovie
        pageKey: "analytics.movie"
        title: page.screen ? page.screen.title : ""
        sourceKind: "libraryMovie"
        sourceId: page.screen ? page.screen.movieId : ""
        actionTitle: qsTr("View title in Vantrel")
        onActivated: page.screen.openContent()
    }
    MacAdminCatalogStatistics {
        objectName: "mac.admin.analytics.movie.statistics"
        visible: page.hasMovie && page.screen.hasStats
        metrics: page.screen ? page.screen.metrics : []
        lastPlayed: page.screen ? page.screen.lastPlayed : ""
    }
    Label {
        objectName: "mac.admin.analytics.movie.viewers"
        visible: page.hasMovie
        text: qsTr("Viewers")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }

    rowDelegate: MacAdminCatalogViewerRow {
        width: page.columnWidth
        onSelected: userId => page.screen.openViewer(userId)
    }

    trailing: [
        Label {
            objectName: "mac.admin.analytics.movie.noViewers"
            visible: page.hasMovie && page.viewerCount === 0
            text: qsTr("No results")
            color: SecondaryStyle.color
        },
        MacAdminDiagnosticsView {
            objectName: "mac.admin.analytics.movie.viewerDiagnostics"
            visible: page.hasMovie && page.viewerCount > 0
            title: qsTr("Viewer diagnostics")
            value: page.screen ? page.screen.viewersRecord : null
        },
        Button {
            id: movieLoadMore
            objectName: "mac.admin.analytics.movie.loadMore"
            visible: page.hasMovie && page.hasMore
            enabled: page.screen ? !page.screen.isLoadingMore : false
            text: qsTr("Load more")
            Keys.onReturnPressed: movieLoadMore.clicked()
            Keys.onEnterPressed: movieLoadMore.clicked()
            onClicked: page.screen.loadMore()
        },
        Button {
            id: movieRefresh
            objectName: "mac.admin.analytics.movie.refresh"
            text: qsTr("Refresh")
            Keys.onReturnPressed: movieRefresh.clicked()
            Keys.onEnterPressed: movieRefresh.clicked()
            onClicked: page.screen.refresh()
        }
    ]
}
