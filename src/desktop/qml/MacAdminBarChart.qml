pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// Counts drawn as horizontal bars, one row per entry of `entries` (maps of "label" and
// "value"): the label, the bar scaled to the largest value (a value above 0 at least 2 wide,
// negatives and a largest value of 0 empty, NaN no bar at all) and the count in the current
// locale's digits. Labels are plain text; each row's accessible name is "label: value"; the
// colours are the palette's.
ColumnLayout {
    id: chart

    property var entries: []
    property real labelWidth: 140
    property real valueWidth: 64
    readonly property real maximum: AdminConsole.chartMaximum(chart.entries.map(entry => entry.value))

    Layout.fillWidth: true
    spacing: 6

    Repeater {
        model: chart.entries
        delegate: RowLayout {
            id: entryRow
            required property var modelData
            required property int index
            readonly property real length: AdminConsole.barLength(Number(entryRow.modelData.value), chart.maximum, track.width)

            objectName: "mac.admin.chart.row." + entryRow.index
            Layout.fillWidth: true
            spacing: 10
            Accessible.role: Accessible.StaticText
            readonly property string accessibleName: AdminConsole.barName(String(entryRow.modelData.label),
                                                                          Number(entryRow.modelData.value))
            Accessible.name: entryRow.accessibleName

            Label {
                Layout.preferredWidth: chart.labelWidth
                text: String(entryRow.modelData.label)
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Item {
                id: track
                Layout.fillWidth: true
                implicitHeight: 14
                Rectangle {
                    anchors.fill: parent
                    radius: 3
                    color: Qt.rgba(chart.palette.windowText.r, chart.palette.windowText.g, chart.palette.windowText.b, 0.07)
                }
                Rectangle {
                    objectName: "mac.admin.chart.bar." + entryRow.index
                    visible: entryRow.length >= 0
                    width: Math.max(0, entryRow.length)
                    height: parent.height
                    radius: 3
                    color: chart.palette.highlight
                }
            }
            Label {
                Layout.preferredWidth: chart.valueWidth
                horizontalAlignment: Text.AlignRight
                text: isNaN(Number(entryRow.modelData.value)) ? "" : Number(entryRow.modelData.value).toLocaleString(Qt.locale(), "f", 0)
                textFormat: Text.PlainText
            }
        }
    }
}
