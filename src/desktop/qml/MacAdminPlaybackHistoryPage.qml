pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The reported playback attempts of a person, a sign-in session, an app run or everybody: the
// scope, the note on what samples mean, "Refresh" (always enabled), the status, one card per
// attempt (its title leading to the reported event, who played it, the device facts, the Video
// and Audio quality summary, first and last report, samples, whether a final report came, and
// "Latest report", "Person" and "Session history"), then "Load more" while more pages exist and
// no error shows, disabled while a page loads.
MacAdminPage {
    id: page

    property AdminPlaybackHistoryScreen screen

    title: qsTr("Playback history")
    identifier: "mac.admin.analytics.playbacks"
    adapter: page.screen

    MacAdminCard {
        objectName: "mac.admin.playbacks.scope"
        title: qsTr("Scope")

        Repeater {
            model: page.screen ? page.screen.scope : []
            delegate: MacAdminSessionSelectableRow {
                id: scopeRow
                required property var modelData
                objectName: "mac.admin.playbacks.scope." + String(scopeRow.modelData.id)
                label: String(scopeRow.modelData.label)
                value: String(scopeRow.modelData.value)
            }
        }
    }

    Label {
        Layout.fillWidth: true
        text: qsTr("Reported playback attempts and their latest quality. Samples are not watch-time totals; reports may arrive later.")
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: SecondaryStyle.color
    }

    Button {
        objectName: "mac.admin.playbacks.refresh"
        text: qsTr("Refresh")
        focusPolicy: Qt.StrongFocus
        onClicked: page.screen?.refresh()
    }

    MacAdminStatusView {
        objectName: "mac.admin.playbacks.status"
        loading: page.screen?.isLoading ?? false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: (page.screen?.items.count ?? 0) === 0
        retryable: true
        onRetry: page.screen?.retry()
    }

    rows: page.screen ? page.screen.items : null
    rowDelegate: MacAdminCard {
        id: card

        required property string itemId
        required property string attemptTitle
        required property string attemptSubtitle
        required property string facts
        required property string video
        required property string audio
        required property string firstReported
        required property string lastReported
        required property string samples
        required property string endReport
        required property bool offersLatestReport

        objectName: "mac.admin.playbacks.card"
        width: page.columnWidth

        MacAdminNavigationRow {
            objectName: "mac.admin.playbacks.row"
            title: card.attemptTitle
            subtitle: card.attemptSubtitle
            onClicked: page.screen?.openQualityEvent(card.itemId)
        }
        Label {
            objectName: "mac.admin.playbacks.facts"
            Layout.fillWidth: true
            visible: card.facts !== ""
            text: card.facts
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
        MacAdminTelemetryQualitySummary {
            objectName: "mac.admin.playbacks.quality"
            video: card.video
            audio: card.audio
        }
        MacAdminLabeledRow {
            Layout.fillWidth: true
            label: qsTr("First reported")
            value: card.firstReported
        }
        MacAdminLabeledRow {
            Layout.fillWidth: true
            label: qsTr("Last reported")
            value: card.lastReported
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.playbacks.samples"
            Layout.fillWidth: true
            label: qsTr("Samples")
            value: card.samples
        }
        Label {
            objectName: "mac.admin.playbacks.end"
            text: card.endReport
            textFormat: Text.PlainText
            color: SecondaryStyle.color
        }
        GridLayout {
            id: buttons
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((buttons.width + 12) / (140 + 12)))
            columnSpacing: 12
            rowSpacing: 12

            Button {
                objectName: "mac.admin.playbacks.latestReport"
                visible: card.offersLatestReport
                Layout.fillWidth: true
                text: qsTr("Latest report")
                focusPolicy: Qt.StrongFocus
                onClicked: page.screen?.openLatestReport(card.itemId)
            }
            Button {
                objectName: "mac.admin.playbacks.person"
                Layout.fillWidth: true
                text: qsTr("Person")
                focusPolicy: Qt.StrongFocus
                onClicked: page.screen?.openPerson(card.itemId)
            }
            Button {
                objectName: "mac.admin.playbacks.session"
                Layout.fillWidth: true
                text: qsTr("Session history")
                focusPolicy: Qt.StrongFocus
                onClicked: page.screen?.openSession(card.itemId)
            }
        }
    }

    trailing: [
        Button {
            objectName: "mac.admin.playbacks.loadMore"
            visible: page.screen !== null && page.screen.hasMore
                     && (page.screen.errorMessage === null || page.screen.errorMessage === undefined)
            enabled: !(page.screen?.isLoading ?? false)
            text: qsTr("Load more")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.loadMore()
        }
    ]
}
