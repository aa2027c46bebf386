pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// An episode's insights: the heading (opened from a show: the show's poster, the show's title
// and the episode code under the episode's title, and "Show insights" back to that show;
// otherwise the title over the code alone), the viewing summary, the status (never its empty
// state), the viewers (a person's row opens the person's page), the episode's technical
// details, "Load more" only while more viewers may be asked for (hidden while a page loads) and
// "Refresh". The page's lifecycle loads the model on its first appearance.
MacAdminPage {
    id: page

    property AdminAnalyticsEpisodeScreen screen
    readonly property int viewerCount: page.screen ? page.screen.viewers.count : 0

    adapter: page.screen
    title: qsTr("Episode insights")
    identifier: "mac.admin.analytics.episode"
    rows: page.screen ? page.screen.viewers : null

    MacAdminCatalogIdentityHeader {
        visible: page.screen ? page.screen.hasShowContext : false
        pageKey: "analytics.episode"
        title: page.screen ? page.screen.title : ""
        subtitle: page.screen ? page.screen.heading : ""
        sourceKind: "libraryShow"
        sourceId: page.screen ? page.screen.showId : ""
        actionTitle: qsTr("Show insights")
        onActivated: page.screen.openShow()
    }
    ColumnLayout {
        visible: page.screen ? !page.screen.hasShowContext : true
        Layout.fillWidth: true
        spacing: 6
        Label {
            objectName: "mac.admin.analytics.episode.plainTitle"
            Layout.fillWidth: true
            text: page.screen ? page.screen.title : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        Label {
            objectName: "mac.admin.analytics.episode.plainContext"
            Layout.fillWidth: true
            text: page.screen ? page.screen.heading : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }
    }
    MacAdminCard {
        objectName: "mac.admin.analytics.episode.summary"
        title: qsTr("Viewing summary")
        Repeater {
            model: page.screen ? page.screen.summary : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.analytics.episode.summary." + modelData.key
                label: modelData.label
                value: modelData.value
            }
        }
    }
    MacAdminStatusView {
        objectName: "mac.admin.analytics.episode.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        retryable: true
        onRetry: page.screen.retry()
    }
    Label {
        objectName: "mac.admin.analytics.episode.viewers"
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
            objectName: "mac.admin.analytics.episode.noViewers"
            visible: page.viewerCount === 0
            text: qsTr("No results")
            color: SecondaryStyle.color
        },
        MacAdminDiagnosticsView {
            objectName: "mac.admin.analytics.episode.viewerDiagnostics"
            visible: page.viewerCount > 0
            title: qsTr("Viewer diagnostics")
            value: page.screen ? page.screen.viewersRecord : null
        },
        MacAdminDiagnosticsView {
            objectName: "mac.admin.analytics.episode.details"
            value: page.screen ? page.screen.episodeRecord : null
        },
        Button {
            id: episodeLoadMore
            objectName: "mac.admin.analytics.episode.loadMore"
            visible: page.screen ? page.screen.canLoadMore : false
            text: qsTr("Load more")
            Keys.onReturnPressed: episodeLoadMore.clicked()
            Keys.onEnterPressed: episodeLoadMore.clicked()
            onClicked: page.screen.loadMore()
        },
        Button {
            id: episodeRefresh
            objectName: "mac.admin.analytics.episode.refresh"
            text: qsTr("Refresh")
            Keys.onReturnPressed: episodeRefresh.clicked()
            Keys.onEnterPressed: episodeRefresh.clicked()
            onClicked: page.screen.refresh()
        }
    ]
}
