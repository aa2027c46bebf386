pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The session history: the scope line (every person, or one person's sessions), "Refresh"
// (always enabled), the status view, one row per sign-in session (the person, the device, the
// start and the duration, the device's symbol and "Open" or "Ended") opening the session, and
// "Load more" while the list's metadata says more exist (disabled while a page loads). The
// model hears the page's lifecycle.
MacAdminPage {
    id: page

    property AdminSessionsScreen screen
    readonly property var metadata: page.screen ? page.screen.metadata : null
    readonly property int rowCount: page.screen ? page.screen.sessions.count : 0
    readonly property bool hasMore: page.metadata !== null && page.metadata !== undefined
                                    && AdminAnalytics.hasMore(page.metadata.page, page.metadata.pageCount,
                                                              page.metadata.total, page.rowCount)

    adapter: page.screen
    title: qsTr("Session history")
    identifier: "mac.admin.analytics.sessions"
    rows: page.screen ? page.screen.sessions : null

    Label {
        objectName: "mac.admin.sessions.scope"
        Layout.fillWidth: true
        text: page.screen ? page.screen.scopeTitle : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Button {
        objectName: "mac.admin.sessions.refresh"
        text: qsTr("Refresh")
        onClicked: page.screen.refresh()
    }

    MacAdminStatusView {
        objectName: "mac.admin.sessions.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: page.rowCount === 0
        retryable: true
        onRetry: page.screen.retry()
    }

    rowDelegate: ColumnLayout {
        id: sessionRow
        required property string itemId
        required property string title
        required property string subtitle
        required property string symbol
        required property string badge
        width: page.columnWidth
        spacing: 0

        MacAdminNavigationRow {
            objectName: "mac.admin.sessions.row." + sessionRow.itemId
            title: sessionRow.title
            subtitle: sessionRow.subtitle
            symbol: sessionRow.symbol
            badge: sessionRow.badge
            onClicked: page.screen.openSession(sessionRow.itemId)
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: UtilityScreenStyle.borderColor
        }
    }

    trailing: [
        Button {
            objectName: "mac.admin.sessions.loadMore"
            visible: page.hasMore
            enabled: page.screen ? !page.screen.isLoadingMore : false
            text: qsTr("Load more")
            onClicked: page.screen.loadMore()
        }
    ]
}
