pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One app run, from the run the console kept when it was opened: "App run" (status, device,
// platform, app version, opened, last event, duration), "Run closure" (how and when it ended;
// the card keeps its title when nothing is known), "Playback history" of the run and the raw
// record under "Technical details". Loads nothing.
MacAdminPage {
    id: page

    property AdminSessionRunValues screen

    title: qsTr("App run")
    identifier: "mac.admin.analytics.run"

    MacAdminCard {
        objectName: "mac.admin.run.facts"
        title: qsTr("App run")
        Repeater {
            model: page.screen ? page.screen.rows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.run.row"
                label: String(modelData.label)
                value: String(modelData.value)
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.run.closure"
        title: qsTr("Run closure")
        Repeater {
            model: page.screen ? page.screen.closureRows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.run.closureRow"
                label: String(modelData.label)
                value: String(modelData.value)
            }
        }
    }

    Button {
        objectName: "mac.admin.run.playbacks"
        text: qsTr("Playback history")
        onClicked: page.screen.openPlaybacks()
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.run.record"
        value: page.screen ? page.screen.record : null
    }
}
