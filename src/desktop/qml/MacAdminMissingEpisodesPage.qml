pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The report of released episodes the library lacks: the header with "Refresh", the load, error
// and empty states, the report's date and totals as the server sent them, then one row per show
// in the report's order (its library poster, "Missing Episodes: N" and the recovery preview of its
// first listed episode), each followed by a divider. While shown the page asks for the report.
MacAdminPage {
    id: page

    property AdminMissingEpisodesScreen screen

    adapter: page.screen
    title: qsTr("Missing Episodes")
    identifier: "mac.admin.missingEpisodes"
    rows: page.screen ? page.screen.shows : null

    onShownChanged: {
        if (!page.screen)
            return;
        if (page.shown)
            page.screen.startLoading();
        else
            page.screen.stopLoading();
    }

    RowLayout {
        objectName: "mac.admin.missingEpisodes.header"
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: qsTr("Released episodes and recovery status")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Button {
            objectName: "mac.admin.missingEpisodes.refresh"
            text: qsTr("Refresh")
            onClicked: page.screen.refresh()
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.missingEpisodes.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: page.screen ? page.screen.isEmpty : false
        retryable: true
        onRetry: page.screen.refresh()
    }

    MacAdminCard {
        objectName: "mac.admin.missingEpisodes.report"
        visible: page.screen ? page.screen.hasReport : false
        title: qsTr("Report")
        MacAdminLabeledRow {
            objectName: "mac.admin.missingEpisodes.reportDate"
            label: qsTr("Report date")
            value: page.screen ? page.screen.reportDate : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.missingEpisodes.totalShows"
            label: qsTr("Shows")
            value: page.screen ? page.screen.totalShows : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.missingEpisodes.totalEpisodes"
            label: qsTr("Episodes")
            value: page.screen ? page.screen.totalEpisodes : ""
        }
    }

    rowDelegate: ColumnLayout {
        id: entry
        required property string itemId
        required property var title
        required property string missingCount
        required property string showID
        required property var preview
        width: page.columnWidth
        spacing: 0

        MacAdminNavigationRow {
            objectName: "mac.admin.missingEpisodes.row." + entry.itemId
            Layout.fillWidth: true
            title: entry.title !== null && entry.title !== undefined ? entry.title : qsTr("Untitled Show")
            subtitle: qsTr("Missing Episodes") + ": " + entry.missingCount
            posterKind: "libraryShow"
            posterId: entry.showID
            detail: entry.preview !== null && entry.preview !== undefined ? entry.preview : ""
            onClicked: page.screen.select(entry.itemId)
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: UtilityScreenStyle.borderColor
        }
    }
}
