pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The library's figures at the end of the movies and shows pages: a blue card with a heading
// and a tile per metric (label over the count in the current locale, "12,345"), in columns of
// at least 170. While the first figures load there is a spinner; a refresh keeps the figures
// shown. Texts can be selected. Metrics come from `libraryMetricsForQml`.
Rectangle {
    id: status

    property string title
    property var metrics: []
    property bool isLoading: false
    readonly property int columns: MacComponents.columnCount(status.width - 32, 170, 12)

    Layout.fillWidth: true
    implicitWidth: 480
    implicitHeight: column.implicitHeight + 32
    radius: 16
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.15)
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: UtilityScreenStyle.accentBlue }
        GradientStop { position: 1; color: UtilityScreenStyle.accentBlueDark }
    }

    component SelectableText: TextEdit {
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: "white"
    }

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: status.width - 32
        spacing: 12

        SelectableText {
            objectName: "macLibraryStatus.title"
            Layout.fillWidth: true
            text: status.title
            font.pixelSize: 19
            font.bold: true
        }
        ProgressSpinner {
            objectName: "macLibraryStatus.loading"
            running: status.isLoading && status.metrics.length === 0
            color: "white"
        }
        // A positioner with stated tile widths: a layout of wrapping texts measured the rows
        // before the texts had their widths, and tiles of later rows overlapped earlier ones.
        Grid {
            id: tiles
            readonly property real tileWidth: Math.max(0, (column.width - (tiles.columns - 1) * tiles.columnSpacing) / tiles.columns)
            visible: status.metrics.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: tiles.visible ? tiles.implicitHeight : 0
            columns: Math.max(1, status.columns)
            columnSpacing: 12
            rowSpacing: 12
            Repeater {
                model: status.metrics
                delegate: Column {
                    id: tile
                    required property var modelData
                    objectName: "macLibraryStatus.tile." + tile.modelData.id
                    width: tiles.tileWidth
                    spacing: 4
                    SelectableText {
                        objectName: "macLibraryStatus.label." + tile.modelData.id
                        width: tile.width
                        text: tile.modelData.label
                        // White with an alpha, as the detail cards' labels on the same blue.
                        color: Qt.rgba(1, 1, 1, 0.72)
                        font.pixelSize: 11
                    }
                    SelectableText {
                        objectName: "macLibraryStatus.value." + tile.modelData.id
                        width: tile.width
                        text: tile.modelData.valueText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }
}
