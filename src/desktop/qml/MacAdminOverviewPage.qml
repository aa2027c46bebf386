pragma ComponentBehavior: Bound
import QtQuick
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

    adapter: page.screen
    title: qsTr("Usage overview")
    identifier: "mac.admin.analytics.overview"

    Connections {
        target: page
        function onShownChanged(): void {
            if (page.shown && page.screen)
                page.screen.load();
        }
    }

    MacAdminPushButton {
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

    // The cards in equal columns over the page's column width, each as tall as the tallest of its
    // row: a positioner with the widths computed once, where a grid layout would size the cards
    // again on each of its passes. Each card's edges are on whole pixels, where a grid layout
    // puts them: the positioner places each card at the sum of the sizes before it, so each size
    // is the distance between its rounded edges.
    Grid {
        id: cardGrid
        objectName: "mac.admin.analytics.overview.cards"
        readonly property real cardWidth: Math.min(1000, (page.columnWidth - 16 * (page.cardColumns - 1)) / page.cardColumns)

        function snapped(start: real, length: real): real {
            return Math.round(start + length) - Math.round(start);
        }
        function columnWidth(column: int): real {
            return cardGrid.snapped(column * (cardGrid.cardWidth + 16), cardGrid.cardWidth);
        }
        function tallest(row: int): real {
            let height = 0;
            const end = Math.min(cardRepeater.count, (row + 1) * page.cardColumns);
            for (let i = row * page.cardColumns; i < end; ++i) {
                const item = cardRepeater.itemAt(i);
                if (item)
                    height = Math.max(height, item.implicitHeight);
            }
            return height;
        }
        function rowHeight(row: int): real {
            let top = 0;
            for (let above = 0; above < row; ++above)
                top += cardGrid.tallest(above) + 16;
            return cardGrid.snapped(top, cardGrid.tallest(row));
        }

        Layout.fillWidth: true
        visible: page.cards.length > 0
        columns: page.cardColumns
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            id: cardRepeater
            model: page.cards.length
            delegate: MacAdminCard {
                id: card
                required property int index
                readonly property var data: page.cards[card.index]

                objectName: "mac.admin.analytics.overview." + String(card.data.key)
                title: String(card.data.title)
                width: cardGrid.columnWidth(card.index % page.cardColumns)
                height: cardGrid.rowHeight(Math.floor(card.index / page.cardColumns))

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
                MacAdminPushButton {
                    objectName: "mac.admin.analytics.overview." + String(card.data.key) + ".link"
                    // 24 below the rows and charts above it: twice the column's spacing.
                    Layout.topMargin: 12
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
