pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A playback's player statistics in full: the "Playback quality" card (only for a version-1
// statistics report), its sections Video, Audio, Network and Playback and device, each a
// heading and its selectable rows with a divider after all but the last; then the raw map in a
// collapsed "Diagnostics" viewer. `telemetry` is a value of `adminSessionTelemetry`.
ColumnLayout {
    id: view

    property var telemetry: ({})
    readonly property var sections: view.telemetry && view.telemetry.sections ? view.telemetry.sections : []

    Layout.fillWidth: true
    spacing: 16

    MacAdminCard {
        objectName: "mac.admin.telemetry.quality"
        title: qsTr("Playback quality")
        visible: view.sections.length > 0

        Repeater {
            model: view.sections
            delegate: ColumnLayout {
                id: section
                required property var modelData
                objectName: "mac.admin.telemetry.section." + String(section.modelData.id)
                Layout.fillWidth: true
                spacing: 8

                Label {
                    objectName: "mac.admin.telemetry.heading"
                    text: String(section.modelData.title)
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: section.modelData.rows
                    delegate: MacAdminSessionSelectableRow {
                        id: statistic
                        required property var modelData
                        objectName: "mac.admin.telemetry.row." + String(statistic.modelData.id)
                        label: String(statistic.modelData.label)
                        value: String(statistic.modelData.value)
                    }
                }
                Rectangle {
                    objectName: "mac.admin.telemetry.divider"
                    visible: Boolean(section.modelData.divider)
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    implicitHeight: 1
                    color: UtilityScreenStyle.borderColor
                }
            }
        }
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.telemetry.diagnostics"
        title: qsTr("Diagnostics")
        value: view.telemetry ? view.telemetry.diagnostics : null
    }
}
