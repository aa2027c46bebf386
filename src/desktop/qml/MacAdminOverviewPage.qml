pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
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
                // Drawn as the style's button draws one without an icon (its size, padding,
                // colours and focus edge), over the template alone: each card has one, and the
                // style's icon and label machinery cost several times what it draws.
                T.AbstractButton {
                    id: link
                    objectName: "mac.admin.analytics.overview." + String(card.data.key) + ".link"
                    text: String(card.data.link)
                    focusPolicy: Qt.StrongFocus
                    padding: 6
                    horizontalPadding: 8
                    implicitWidth: Math.max(link.implicitBackgroundWidth, link.implicitContentWidth + link.leftPadding + link.rightPadding)
                    implicitHeight: Math.max(link.implicitBackgroundHeight, link.implicitContentHeight + link.topPadding + link.bottomPadding)
                    Accessible.role: Accessible.Button
                    Accessible.name: link.text
                    onClicked: page.screen.navigate(String(card.data.route))

                    contentItem: Text {
                        text: link.text
                        textFormat: Text.PlainText
                        font: link.font
                        color: link.palette.buttonText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        implicitWidth: 100
                        implicitHeight: 40
                        color: link.down ? Qt.rgba((link.palette.button.r + link.palette.mid.r) / 2,
                                                   (link.palette.button.g + link.palette.mid.g) / 2,
                                                   (link.palette.button.b + link.palette.mid.b) / 2,
                                                   (link.palette.button.a + link.palette.mid.a) / 2)
                                         : link.palette.button
                        border.color: link.palette.highlight
                        border.width: link.visualFocus ? 2 : 0
                    }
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
