pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// Headline numbers as tiles: `metrics` is a list of maps of "key", "title" and "value" (texts
// already formatted), shown in order and identified by their position, so two tiles with the
// same key both show. Equal columns of at least 150 wide, 12 apart each way; each tile is its
// caption above its value (selectable, read-only), padded 12, on the page background in a
// rounded rectangle of radius 9, one accessible element named "title: value" whose objectName
// is "mac.admin.metric." and its key. An empty list takes no space.
Item {
    id: grid

    property var metrics: []
    readonly property int columns: AdminAnalytics.metricColumns(grid.width)
    readonly property real tileWidth: Math.max(1, Math.min(1000, (grid.width - 12 * (grid.columns - 1)) / grid.columns))

    implicitHeight: layout.implicitHeight
    visible: grid.metrics.length > 0

    Grid {
        id: layout
        width: grid.width
        columns: grid.columns
        columnSpacing: 12
        rowSpacing: 12

        Repeater {
            model: grid.metrics.length
            delegate: Rectangle {
                id: tile
                required property int index
                readonly property var metric: grid.metrics[tile.index]
                readonly property string tileTitle: String(tile.metric.title ?? "")
                readonly property string tileValue: String(tile.metric.value ?? "")

                objectName: "mac.admin.metric." + String(tile.metric.key ?? "")
                width: grid.tileWidth
                height: tileColumn.implicitHeight + 24
                radius: 9
                color: UtilityScreenStyle.pageBackground
                Accessible.role: Accessible.StaticText
                Accessible.name: tile.tileTitle + ": " + tile.tileValue

                Column {
                    id: tileColumn
                    x: 12
                    y: 12
                    width: tile.width - 24
                    spacing: 6
                    Label {
                        id: caption
                        width: parent.width
                        text: tile.tileTitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: SecondaryStyle.color
                        Accessible.ignored: true
                    }
                    TextEdit {
                        objectName: "value"
                        width: parent.width
                        text: tile.tileValue
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                        color: caption.palette.text
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
