pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The usage overview: "Refresh" (always enabled; each press reloads), the status view, then,
// once an overview has loaded, three cards of counters (people, viewing activity, issues) in
// equal columns of at least 280 wide, 16 apart, each with its bars and a link to its analytics
// page, and "Last activity" when the server recorded one. Loads when shown.
MacAdminPage {
    id: page

    property AdminAnalyticsOverviewScreen screen
    readonly property var cards: page.screen ? page.screen.cards : []
    readonly property int cardColumns: AdminAnalytics.overviewColumns(page.columnWidth)

    adapter: page.screen // qmllint disable type
    title: qsTr("Usage overview")
    identifier: "mac.admin.analytics.overview"

    Connections {
        target: page
        function onShownChanged(): void {
            if (page.shown && page.screen)
                page.screen.load();
        }
    }

    Button {
        objectName: "mac.admin.analytics.overview.refresh"
        text: qsTr("Refresh")
        onClicked: page.screen.refresh()
    }

    MacAdminStatusView {
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen && page.screen.errorMessage !== "" ? page.screen.errorMessage : null
        retryable: true
        onRetry: page.screen.refresh()
    }

    GridLayout {
        objectName: "mac.admin.analytics.overview.cards"
        Layout.fillWidth: true
        visible: page.cards.length > 0
        columns: page.cardColumns
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            model: page.cards.length
            delegate: MacAdminCard {
                id: card
                required property int index
                readonly property var data: page.cards[card.index]

                objectName: "mac.admin.analytics.overview." + String(card.data.key)
                title: String(card.data.title)
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.maximumWidth: 1000
                Layout.preferredWidth: 280
                Layout.alignment: Qt.AlignTop

                Repeater {
                    model: card.data.rows
                    delegate: MacAdminLabeledRow {
                        id: countRow
                        required property var modelData
                        Layout.fillWidth: true
                        label: String(countRow.modelData.label)
                        value: String(countRow.modelData.value)
                    }
                }
                Repeater {
                    model: card.data.charts.length
                    delegate: MacAdminBarChart {
                        id: cardChart
                        required property int index
                        Layout.fillWidth: true
                        entries: Array.from(card.data.charts[cardChart.index])
                    }
                }
                Item {
                    Layout.fillHeight: true
                }
                Button {
                    objectName: "mac.admin.analytics.overview." + String(card.data.key) + ".link"
                    text: String(card.data.link)
                    onClicked: page.screen.navigate(String(card.data.route))
                }
            }
        }
    }

    MacAdminLabeledRow {
        objectName: "mac.admin.analytics.overview.lastActivity"
        Layout.fillWidth: true
        visible: page.cards.length > 0 && page.screen.lastActivity !== ""
        label: qsTr("Last activity")
        value: page.screen ? page.screen.lastActivity : ""
    }
}
