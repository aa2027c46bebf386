pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One client error report, as "Report" or, for its diagnostics route, "Diagnostics": the status
// (empty until a detail is held; Retry fetches again), then the message (selectable) over its
// type and time, on the report page the "Report", "App and Device" and "Related" cards (the
// sender's page, unless anonymous, and "Technical details", the diagnostics of the same report),
// and the raw metadata, context and report, open on the diagnostics page and closed otherwise.
MacAdminPage {
    id: page

    property AdminAnalyticsErrorReportScreen screen
    readonly property bool diagnosticsOnly: page.screen ? page.screen.diagnosticsOnly : false
    readonly property bool hasDetail: page.screen ? page.screen.hasDetail : false
    readonly property var parts: page.screen ? page.screen.parts : ({})
    readonly property var records: page.screen ? page.screen.records : ({})

    adapter: page.screen
    title: page.diagnosticsOnly ? qsTr("Diagnostics") : qsTr("Report")
    identifier: "mac.admin.analytics.errorDetail"

    MacAdminStatusView {
        objectName: "mac.admin.analytics.errorDetail.status"
        loading: page.screen ? page.screen.isLoading : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: !page.hasDetail
        retryable: true
        onRetry: page.screen.load()
    }
    ColumnLayout {
        visible: page.hasDetail
        Layout.fillWidth: true
        spacing: 6
        TextEdit {
            objectName: "mac.admin.analytics.errorDetail.title"
            Layout.fillWidth: true
            text: page.parts.title ?? ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 20
            font.bold: true
            color: palette.text
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "mac.admin.analytics.errorDetail.subtitle"
            Layout.fillWidth: true
            text: page.parts.subtitle ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }
    MacAdminCard {
        objectName: "mac.admin.analytics.errorDetail.report"
        visible: page.hasDetail && !page.diagnosticsOnly
        title: qsTr("Report")
        Repeater {
            model: page.parts.report ?? []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.analytics.errorDetail.report." + modelData.key
                label: modelData.label
                value: modelData.value
            }
        }
        ColumnLayout {
            visible: page.parts.path !== undefined && page.parts.path !== null
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: qsTr("Path")
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            TextEdit {
                objectName: "mac.admin.analytics.errorDetail.path"
                Layout.fillWidth: true
                text: page.parts.path ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: palette.text
            }
        }
    }
    MacAdminCard {
        objectName: "mac.admin.analytics.errorDetail.app"
        visible: page.hasDetail && !page.diagnosticsOnly
        title: qsTr("App and Device")
        Repeater {
            model: page.parts.app ?? []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.analytics.errorDetail.app." + modelData.key
                label: modelData.label
                value: modelData.value
            }
        }
    }
    MacAdminCard {
        objectName: "mac.admin.analytics.errorDetail.related"
        visible: page.hasDetail && !page.diagnosticsOnly
        title: qsTr("Related")
        GridLayout {
            Layout.fillWidth: true
            columns: Math.max(1, Math.floor((width + 12) / (160 + 12)))
            columnSpacing: 12
            rowSpacing: 12
            Button {
                id: reportPerson
                objectName: "mac.admin.analytics.errorDetail.person"
                visible: (page.parts.personId ?? "") !== ""
                Layout.fillWidth: true
                text: page.parts.personName ?? ""
                Keys.onReturnPressed: reportPerson.clicked()
                Keys.onEnterPressed: reportPerson.clicked()
                onClicked: page.screen.openPerson()
            }
            Button {
                id: reportTechnicalDetails
                objectName: "mac.admin.analytics.errorDetail.technicalDetails"
                Layout.fillWidth: true
                text: qsTr("Technical details")
                Keys.onReturnPressed: reportTechnicalDetails.clicked()
                Keys.onEnterPressed: reportTechnicalDetails.clicked()
                onClicked: page.screen.openDiagnostics()
            }
        }
    }
    MacAdminDiagnosticsView {
        objectName: "mac.admin.analytics.errorDetail.metadata"
        visible: page.hasDetail && page.records.metadata !== undefined
        title: qsTr("Metadata")
        expanded: page.diagnosticsOnly
        value: page.records.metadata ?? null
    }
    MacAdminDiagnosticsView {
        objectName: "mac.admin.analytics.errorDetail.context"
        visible: page.hasDetail && page.records.context !== undefined
        title: qsTr("Context")
        expanded: page.diagnosticsOnly
        value: page.records.context ?? null
    }
    MacAdminDiagnosticsView {
        objectName: "mac.admin.analytics.errorDetail.payload"
        visible: page.hasDetail
        title: qsTr("Report payload")
        expanded: page.diagnosticsOnly
        value: page.records.payload ?? null
    }
}
