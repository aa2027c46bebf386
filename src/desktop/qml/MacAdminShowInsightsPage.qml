pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A show's insights: the status (never its empty state), the header ("Show" until the title
// arrives; "View title in Vantrel" opens the show in the library window, also before then), the
// statistics when there are any, the episodes by season (each opens the episode's insights),
// "Load more" while the episodes' paging says more exist (disabled while a page loads) and
// "Refresh". The page's lifecycle loads the model on its first appearance.
MacAdminPage {
    id: page

    property AdminAnalyticsShowScreen screen
    readonly property var metadata: page.screen ? page.screen.metadata : null
    readonly property int episodeCount: page.screen ? page.screen.episodeCount : 0
    readonly property bool hasMore: page.metadata !== null && page.metadata !== undefined
                                    && AdminAnalytics.hasMore(page.metadata.page, page.metadata.pageCount,
                                                              page.metadata.total, page.episodeCount)

    adapter: page.screen
    title: qsTr("Show insights")
    identifier: "mac.admin.analytics.show"
    rows: page.screen ? page.screen.episodes : null

    MacAdminStatusView {
        objectName: "mac.admin.analytics.show.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        retryable: true
        onRetry: page.screen.retry()
    }
    MacAdminCatalogIdentityHeader {
        pageKey: "analytics.show"
        title: page.screen ? page.screen.title : ""
        sourceKind: "libraryShow"
        sourceId: page.screen ? page.screen.showId : ""
        actionTitle: qsTr("View title in Vantrel")
        onActivated: page.screen.openContent()
    }
    MacAdminCatalogStatistics {
        objectName: "mac.admin.analytics.show.statistics"
        visible: page.screen ? page.screen.hasStats : false
        metrics: page.screen ? page.screen.metrics : []
        lastPlayed: page.screen ? page.screen.lastPlayed : ""
    }
    Label {
        objectName: "mac.admin.analytics.show.episodes"
        text: qsTr("Episodes")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
    }

    rowDelegate: MacAdminShowEpisodeRow {
        width: page.columnWidth
        onSelected: itemId => page.screen.openEpisode(itemId)
    }

    trailing: [
        Button {
            id: showLoadMore
            objectName: "mac.admin.analytics.show.loadMore"
            visible: page.hasMore
            enabled: page.screen ? !page.screen.isLoadingMore : false
            text: qsTr("Load more")
            Keys.onReturnPressed: showLoadMore.clicked()
            Keys.onEnterPressed: showLoadMore.clicked()
            onClicked: page.screen.loadMore()
        },
        Button {
            id: showRefresh
            objectName: "mac.admin.analytics.show.refresh"
            text: qsTr("Refresh")
            Keys.onReturnPressed: showRefresh.clicked()
            Keys.onEnterPressed: showRefresh.clicked()
            onClicked: page.screen.refresh()
        }
    ]
}
