import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A session's "Activity summary": its six counters as metric tiles (events, app runs,
// lifecycle, screens, actions, errors), the four kinds of activity as bars beside their
// counts, and the first and last event when known. `summary` is the adapter's summary value.
MacAdminCard {
    id: card

    property var summary: null

    objectName: "mac.admin.sessionDetail.summary"
    title: qsTr("Activity summary")

    MacAdminMetricGrid {
        Layout.fillWidth: true
        metrics: card.summary ? card.summary.metrics : []
    }
    MacAdminBarChart {
        objectName: "mac.admin.sessionDetail.summary.chart"
        Layout.fillWidth: true
        entries: card.summary ? card.summary.bars : []
    }
    Repeater {
        model: card.summary ? card.summary.times : []
        delegate: MacAdminLabeledRow {
            required property var modelData
            objectName: "mac.admin.sessionDetail.summary.time"
            label: String(modelData.label)
            value: String(modelData.value)
        }
    }
}
