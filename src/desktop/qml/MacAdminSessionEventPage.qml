pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One recorded event, from the event the console kept when it was opened: its readable title
// and target, "Event context" (type, screen, when it occurred and arrived, its sequence), "Open
// error report" when it belongs to one, the player statistics it carries, and the raw event
// under "Technical details". Loads nothing.
MacAdminPage {
    id: page

    property AdminSessionEventValues screen
    readonly property var telemetry: page.screen ? page.screen.telemetry : ({})

    title: qsTr("Event detail")
    identifier: "mac.admin.analytics.event"

    Label {
        objectName: "mac.admin.event.title"
        Layout.fillWidth: true
        text: page.screen ? page.screen.title : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 20
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        objectName: "mac.admin.event.target"
        Layout.fillWidth: true
        visible: page.screen ? page.screen.target !== "" : false
        text: page.screen ? page.screen.target : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: SecondaryStyle.color
    }

    MacAdminCard {
        objectName: "mac.admin.event.context"
        title: qsTr("Event context")
        Repeater {
            model: page.screen ? page.screen.rows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.event.row"
                label: String(modelData.label)
                value: String(modelData.value)
            }
        }
    }

    Button {
        objectName: "mac.admin.event.errorReport"
        visible: page.screen ? page.screen.hasErrorReport : false
        text: qsTr("Open error report")
        onClicked: page.screen.openErrorReport()
    }

    MacAdminTelemetryView {
        objectName: "mac.admin.event.telemetry"
        visible: page.telemetry.present === true
        telemetry: page.telemetry
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.event.record"
        value: page.screen ? page.screen.record : null
    }
}
