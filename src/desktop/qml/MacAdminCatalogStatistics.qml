import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The "Statistics" card of a title: the viewers, total plays and recorded runtime tiles and
// the "Last played" row (texts already formatted).
MacAdminCard {
    id: statistics

    property var metrics: []
    property string lastPlayed

    title: qsTr("Statistics")

    MacAdminMetricGrid {
        Layout.fillWidth: true
        metrics: statistics.metrics
    }
    MacAdminLabeledRow {
        objectName: "mac.admin.statistics.lastPlayed"
        label: qsTr("Last played")
        value: statistics.lastPlayed
    }
}
