pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One sign-in session: the status view; once the session has loaded, its facts ("Session", with
// the session's id in a collapsed "Technical details") and links ("Related": the person, the
// session's playback history); the activity summary; its app runs; then its timeline in
// calendar days, latest first, each event opening its page; "Load more" while the model offers
// another page (disabled while one loads) and "Refresh" (always enabled). The model hears the
// page's lifecycle.
MacAdminPage {
    id: page

    property AdminSessionDetailScreen screen
    readonly property var session: page.screen ? page.screen.session : null
    readonly property bool hasSession: page.session !== null && page.session !== undefined
    readonly property var summary: page.screen ? page.screen.summary : null
    property bool detailsExpanded: false

    adapter: page.screen
    title: qsTr("Session Detail")
    identifier: "mac.admin.analytics.sessionDetail"
    rows: page.screen ? page.screen.timeline : null

    MacAdminStatusView {
        objectName: "mac.admin.sessionDetail.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: false
        retryable: true
        onRetry: page.screen.retry()
    }

    MacAdminCard {
        objectName: "mac.admin.sessionDetail.session"
        title: qsTr("Session")
        visible: page.hasSession

        Label {
            objectName: "mac.admin.sessionDetail.name"
            Layout.fillWidth: true
            text: page.hasSession ? String(page.session.name) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Repeater {
            model: page.hasSession ? page.session.rows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.sessionDetail.fact"
                label: String(modelData.label)
                value: String(modelData.value)
            }
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Session history reflects recorded activity, not live playback.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
        AbstractButton {
            id: details
            objectName: "mac.admin.sessionDetail.technicalDetails"
            Layout.fillWidth: true
            focusPolicy: Qt.StrongFocus
            text: qsTr("Technical details")
            implicitHeight: details.contentItem.implicitHeight + 8
            Accessible.role: Accessible.Button
            Accessible.name: details.text
            Keys.onReturnPressed: details.clicked()
            Keys.onEnterPressed: details.clicked()
            onClicked: page.detailsExpanded = !page.detailsExpanded
            background: Rectangle {
                radius: 6
                color: "transparent"
                border.width: details.visualFocus ? 2 : 0
                border.color: details.palette.highlight
            }
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    name: page.detailsExpanded ? "chevron.down" : "chevron.right"
                    color: details.palette.windowText
                    size: 12
                }
                Label {
                    Layout.fillWidth: true
                    text: details.text
                    font.weight: Font.DemiBold
                }
            }
        }
        MacAdminSessionSelectableRow {
            objectName: "mac.admin.sessionDetail.sessionId"
            visible: page.detailsExpanded
            label: qsTr("Session ID")
            value: page.hasSession ? String(page.session.sessionId) : ""
        }
    }

    MacAdminCard {
        objectName: "mac.admin.sessionDetail.related"
        title: qsTr("Related")
        visible: page.hasSession

        GridLayout {
            Layout.fillWidth: true
            columns: Math.min(2, AdminAnalytics.metricColumns(width))
            columnSpacing: 12
            rowSpacing: 12
            Button {
                objectName: "mac.admin.sessionDetail.person"
                Layout.fillWidth: true
                Layout.maximumWidth: 1000
                text: qsTr("Person")
                onClicked: page.screen.openPerson()
            }
            Button {
                objectName: "mac.admin.sessionDetail.playbacks"
                Layout.fillWidth: true
                Layout.maximumWidth: 1000
                text: qsTr("Playback history")
                onClicked: page.screen.openPlaybacks()
            }
        }
    }

    MacAdminSessionSummary {
        visible: page.summary !== null && page.summary !== undefined
        summary: page.summary
    }

    MacAdminCard {
        objectName: "mac.admin.sessionDetail.runs"
        title: qsTr("App runs")

        Label {
            objectName: "mac.admin.sessionDetail.runs.empty"
            Layout.fillWidth: true
            visible: page.screen ? page.screen.runs.count === 0 : true
            text: qsTr("This session has no captured app runs.")
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }
        Repeater {
            model: page.screen ? page.screen.runs : null
            delegate: MacAdminNavigationRow {
                id: runRow
                required property string itemId
                required title
                required subtitle
                objectName: "mac.admin.sessionDetail.run." + runRow.itemId
                onClicked: page.screen.openRun(runRow.itemId)
            }
        }
    }

    // The timeline's rows follow as the page's list (built as they come into view).
    Label {
        objectName: "mac.admin.sessionDetail.timeline"
        text: qsTr("Timeline")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        objectName: "mac.admin.sessionDetail.timeline.empty"
        Layout.fillWidth: true
        visible: page.screen ? page.screen.eventCount === 0 : true
        text: qsTr("This session has no captured app activity.")
        wrapMode: Text.Wrap
        color: SecondaryStyle.color
    }

    rowDelegate: Item {
        id: timelineRow
        required property string itemId
        required property bool heading
        required property string title
        required property string subtitle
        width: page.columnWidth
        implicitHeight: timelineRow.heading ? dayTitle.implicitHeight + 6 : eventRow.implicitHeight
        height: timelineRow.implicitHeight

        Label {
            id: dayTitle
            objectName: "mac.admin.sessionDetail.day"
            visible: timelineRow.heading
            y: 6
            width: parent.width
            text: timelineRow.heading ? timelineRow.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        MacAdminNavigationRow {
            id: eventRow
            objectName: timelineRow.heading ? "" : "mac.admin.sessionDetail.event." + timelineRow.itemId
            visible: !timelineRow.heading
            width: parent.width
            title: timelineRow.heading ? "" : timelineRow.title
            subtitle: timelineRow.subtitle
            onClicked: page.screen.openEvent(timelineRow.itemId)
        }
    }

    trailing: [
        Button {
            objectName: "mac.admin.sessionDetail.loadMore"
            visible: page.screen ? page.screen.canLoadMore : false
            enabled: page.screen ? !page.screen.isLoadingMore : false
            text: qsTr("Load more")
            onClicked: page.screen.loadMore()
        },
        Button {
            objectName: "mac.admin.sessionDetail.refresh"
            text: qsTr("Refresh")
            onClicked: page.screen.refresh()
        }
    ]
}
