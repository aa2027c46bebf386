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
//
// The rows are plain texts and rectangles at fixed places, 6 apart: the label's and the count's
// columns have fixed widths, the track takes what is left, and the track is centred on the line.
// A page builds several charts at once, and rows of controls' labels in layouts cost several
// times what they draw (and, placed by a positioner, a second pass of the card's layout).
Item {
    id: chart

    property var entries: []
    property real labelWidth: 140
    property real valueWidth: 64
    readonly property real maximum: AdminConsole.chartMaximum(chart.entries.map(entry => entry.value))
    readonly property real trackWidth: Math.max(0, chart.width - chart.labelWidth - chart.valueWidth - 2 * 10)
    // The texts take the colour a control's label shows, the palette's window text.
    readonly property color textColor: chart.palette.windowText
    readonly property color trackColor: Qt.rgba(chart.palette.windowText.r, chart.palette.windowText.g, chart.palette.windowText.b, 0.07)
    readonly property color barColor: chart.palette.highlight
    // Every row is one line of the same font (a label's, which one label, never shown, tells), so
    // all are as high and the chart's height is known as soon as it is built (an empty label is
    // one line high).
    readonly property real rowHeight: Math.max(tone.implicitHeight, 14)
    readonly property real spacing: 6

    // What a row needs beside its track: the card it stands in is at least that wide.
    Layout.preferredWidth: chart.labelWidth + chart.valueWidth + 2 * 10
    Layout.fillWidth: true
    implicitHeight: chart.entries.length > 0 ? chart.entries.length * (chart.rowHeight + chart.spacing) - chart.spacing : 0

    Label {
        id: tone
        visible: false
    }

    // The rows are made once the chart has its width (a chart in a column layout is made at
    // width 0 and placed by the layout's pass), so each row's bindings over the width run once.
    readonly property bool placed: chart.width > 0

    Repeater {
        model: chart.placed ? chart.entries : []
        delegate: Item {
            id: entryRow
            required property var modelData
            required property int index
            readonly property real value: Number(entryRow.modelData.value)
            readonly property real length: AdminConsole.barLength(entryRow.value, chart.maximum, chart.trackWidth)
            readonly property string accessibleName: AdminConsole.barName(String(entryRow.modelData.label), entryRow.value)

            objectName: "mac.admin.chart.row." + entryRow.index
            y: entryRow.index * (chart.rowHeight + chart.spacing)
            width: chart.width
            height: chart.rowHeight
            Accessible.role: Accessible.StaticText
            Accessible.name: entryRow.accessibleName

            Text {
                id: label
                width: chart.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                text: String(entryRow.modelData.label)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: chart.textColor
            }
            Rectangle {
                x: chart.labelWidth + 10
                anchors.verticalCenter: parent.verticalCenter
                width: chart.trackWidth
                height: 14
                radius: 3
                color: chart.trackColor

                Rectangle {
                    objectName: "mac.admin.chart.bar." + entryRow.index
                    visible: entryRow.length >= 0
                    width: Math.max(0, entryRow.length)
                    height: 14
                    radius: 3
                    color: chart.barColor
                }
            }
            Text {
                id: count
                x: entryRow.width - chart.valueWidth
                width: chart.valueWidth
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                text: isNaN(entryRow.value) ? "" : entryRow.value.toLocaleString(Qt.locale(), "f", 0)
                textFormat: Text.PlainText
                color: chart.textColor
            }
        }
    }
}
