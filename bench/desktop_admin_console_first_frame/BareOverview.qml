import QtQuick

// What the usage overview shows, drawn with bare items: a heading, a "Refresh" button, then the
// same cards (`cards`, the overview page's own list) in as many columns of at least 280 as fit
// the column's width: each a bordered rounded rectangle with its title, its label and value rows,
// its bar charts (label, track, bar, count) and its link; then "Last activity". Plain texts and
// rectangles in positioners: no controls, no layouts. The column of the two bare pages (on the
// page background alone, `BarePage.qml`, and inside the console's page frame,
// `FramedBarePage.qml`).
Column {
    id: page

    property var cards: []
    property string lastActivity
    readonly property int columns: Math.max(1, Math.min(page.cards.length, Math.floor((page.width + 16) / 296)))
    readonly property real cardWidth: (page.width - 16 * (page.columns - 1)) / page.columns

    spacing: 18

    Text {
        text: "Usage Overview"
        font.pixelSize: 22
        font.bold: true
    }
    Rectangle {
        width: refresh.implicitWidth + 24
        height: refresh.implicitHeight + 12
        radius: 5
        color: "#ffffff"
        border.color: "#c8c8cc"
        Text {
            id: refresh
            anchors.centerIn: parent
            text: "Refresh"
        }
    }
    Grid {
        columns: page.columns
        columnSpacing: 16
        rowSpacing: 16

        Repeater {
            model: page.cards
            delegate: Rectangle {
                id: card
                required property var modelData
                width: page.cardWidth
                height: cardColumn.implicitHeight + 32
                radius: 14
                color: "#ffffff"
                border.width: 1
                border.color: "#d8d8dc"

                Column {
                    id: cardColumn
                    x: 16
                    y: 16
                    width: card.width - 32
                    spacing: 12

                    Text {
                        width: parent.width
                        text: String(card.modelData.title)
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: card.modelData.rows
                        delegate: Item {
                            id: countRow
                            required property var modelData
                            width: cardColumn.width
                            height: countLabel.implicitHeight
                            Text {
                                id: countLabel
                                text: String(countRow.modelData.label)
                                textFormat: Text.PlainText
                                color: "#8e8e93"
                                font.pixelSize: 13
                            }
                            Text {
                                anchors.right: parent.right
                                text: String(countRow.modelData.value)
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                            }
                        }
                    }
                    Repeater {
                        model: card.modelData.charts
                        delegate: Column {
                            id: chart
                            required property var modelData
                            readonly property real maximum: Math.max(0, ...Array.from(chart.modelData).map(entry => Number(entry.value)))
                            width: cardColumn.width
                            spacing: 6

                            Repeater {
                                model: chart.modelData
                                delegate: Row {
                                    id: entry
                                    required property var modelData
                                    readonly property real track: chart.width - 140 - 64 - 20
                                    spacing: 10
                                    Text {
                                        width: 140
                                        text: String(entry.modelData.label)
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                    }
                                    Rectangle {
                                        width: entry.track
                                        height: 14
                                        radius: 3
                                        color: "#eeeeef"
                                        Rectangle {
                                            width: chart.maximum > 0 ? Math.max(2, entry.track * Number(entry.modelData.value) / chart.maximum) : 0
                                            height: 14
                                            radius: 3
                                            color: "#0a64d2"
                                        }
                                    }
                                    Text {
                                        width: 64
                                        horizontalAlignment: Text.AlignRight
                                        text: Number(entry.modelData.value).toLocaleString(Qt.locale(), "f", 0)
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                    Rectangle {
                        width: link.implicitWidth + 24
                        height: link.implicitHeight + 12
                        radius: 5
                        color: "#ffffff"
                        border.color: "#c8c8cc"
                        Text {
                            id: link
                            anchors.centerIn: parent
                            text: String(card.modelData.link)
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }
    Item {
        width: parent.width
        height: lastLabel.implicitHeight
        visible: page.lastActivity !== ""
        Text {
            id: lastLabel
            text: "Last activity"
            color: "#8e8e93"
            font.pixelSize: 13
        }
        Text {
            anchors.right: parent.right
            text: page.lastActivity
            textFormat: Text.PlainText
            font.pixelSize: 13
        }
    }
}
