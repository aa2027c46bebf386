pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// Issues: "Refresh" (the summary and the list from its first page), the summary's status and,
// once loaded, its card (the total, a tile and a bar per error type, the error codes and status
// codes as closed groups of bars, and the raw summary as "Error groups"), then the recent
// list's status and its reports (each opens its report), and "Load more" while the list's
// paging says more exist (disabled while a page loads). Keys are shown as received. Loads when
// shown.
MacAdminPage {
    id: page

    property AdminAnalyticsIssuesScreen screen
    readonly property var parts: page.screen ? page.screen.summaryParts : ({})
    readonly property var metadata: page.screen ? page.screen.metadata : null
    readonly property int recentCount: page.screen ? page.screen.recentCount : 0
    readonly property bool hasMore: page.metadata !== null && page.metadata !== undefined
                                    && AdminAnalytics.hasMore(page.metadata.page, page.metadata.pageCount,
                                                              page.metadata.total, page.recentCount)

    adapter: page.screen
    title: qsTr("Issues")
    identifier: "mac.admin.analytics.errors"
    rows: page.screen ? page.screen.recent : null

    Connections {
        target: page
        function onShownChanged(): void {
            if (page.shown && page.screen)
                page.screen.load();
        }
    }

    Button {
        id: issuesRefresh
        objectName: "mac.admin.analytics.errors.refresh"
        text: qsTr("Refresh")
        Keys.onReturnPressed: issuesRefresh.clicked()
        Keys.onEnterPressed: issuesRefresh.clicked()
        onClicked: page.screen.refresh()
    }
    MacAdminStatusView {
        objectName: "mac.admin.analytics.errors.summaryStatus"
        loading: page.screen ? page.screen.isLoadingSummary : false
        error: page.screen ? page.screen.summaryError : null
        retryable: true
        onRetry: page.screen.refreshSummary()
    }
    MacAdminCard {
        objectName: "mac.admin.analytics.errors.summary"
        visible: page.screen ? page.screen.hasSummary : false
        title: qsTr("Summary")

        MacAdminLabeledRow {
            objectName: "mac.admin.analytics.errors.total"
            label: qsTr("Total errors")
            value: page.parts.total ?? ""
        }
        MacAdminMetricGrid {
            objectName: "mac.admin.analytics.errors.types"
            Layout.fillWidth: true
            metrics: page.parts.types ?? []
        }
        MacAdminBarChart {
            objectName: "mac.admin.analytics.errors.typeBars"
            entries: page.parts.typeBars ?? []
        }
        MacAdminIssuesBuckets {
            key: "codes"
            title: qsTr("Error codes")
            entries: page.parts.codeBars ?? []
        }
        MacAdminIssuesBuckets {
            key: "statusCodes"
            title: qsTr("Status codes")
            entries: page.parts.statusBars ?? []
        }
        MacAdminDiagnosticsView {
            objectName: "mac.admin.analytics.errors.groups"
            title: qsTr("Error groups")
            value: page.screen ? page.screen.summaryRecord : null
        }
    }
    MacAdminStatusView {
        objectName: "mac.admin.analytics.errors.recentStatus"
        loading: page.screen ? page.screen.isLoadingRecent : false
        error: page.screen ? page.screen.recentError : null
        isEmpty: page.recentCount === 0
        retryable: true
        onRetry: page.screen.retryRecent()
    }

    rowDelegate: ColumnLayout {
        id: errorRow
        required property string itemId
        required property string title
        required property string subtitle
        width: page.columnWidth
        spacing: 0
        MacAdminNavigationRow {
            objectName: "mac.admin.analytics.errors.row." + errorRow.itemId
            title: errorRow.title
            subtitle: errorRow.subtitle
            onClicked: page.screen.openError(errorRow.itemId)
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: UtilityScreenStyle.borderColor
        }
    }

    trailing: [
        Button {
            id: issuesLoadMore
            objectName: "mac.admin.analytics.errors.loadMore"
            visible: page.hasMore
            enabled: page.screen ? !page.screen.isLoadingMore : false
            text: qsTr("Load more")
            Keys.onReturnPressed: issuesLoadMore.clicked()
            Keys.onEnterPressed: issuesLoadMore.clicked()
            onClicked: page.screen.loadMore()
        }
    ]
}
