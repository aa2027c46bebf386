pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One entry of the activity feed in full: the header (the type's symbol in the entry's tint, the
// title as the page's heading, the type title), the "Activity" rows that have a value and the
// error's message as selectable text, "Related" with the links the entry has (person, movie or
// show insights, error report; never a live-TV channel), the playback telemetry recorded with
// it, and the whole entry under "Technical details". It loads nothing.
MacAdminPage {
    id: page

    property AdminActivityEntryScreen screen
    readonly property var chosenTint: page.screen ? (UtilityScreenStyle.isDarkScheme ? page.screen.darkTint
                                                                                      : page.screen.lightTint) : null
    readonly property color tint: page.chosenTint === null || page.chosenTint === undefined
                                  ? SecondaryStyle.color : page.chosenTint
    readonly property var links: page.screen ? page.screen.links : []

    title: qsTr("Activity detail")
    identifier: "mac.admin.analytics.activityDetail"

    RowLayout {
        objectName: "mac.admin.activityDetail.header"
        Layout.fillWidth: true
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: Qt.rgba(page.tint.r, page.tint.g, page.tint.b, 0.12)
            Accessible.ignored: true
            SymbolIcon {
                anchors.centerIn: parent
                name: page.screen ? page.screen.symbol : ""
                color: page.tint
                size: 24
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                objectName: "mac.admin.activityDetail.title"
                Layout.fillWidth: true
                text: page.screen ? page.screen.title : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 22
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "mac.admin.activityDetail.type"
                text: page.screen ? page.screen.typeTitle : ""
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                font.pixelSize: 13
                color: page.tint
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.activityDetail.activity"
        title: qsTr("Activity")
        visible: page.screen !== null && (page.screen.rows.length > 0 || page.screen.errorMessage !== null)

        Repeater {
            model: page.screen ? page.screen.rows : []
            delegate: MacAdminLabeledRow {
                id: factRow
                required property var modelData
                objectName: "mac.admin.activityDetail.row." + String(factRow.modelData.id)
                Layout.fillWidth: true
                label: String(factRow.modelData.label)
                value: String(factRow.modelData.value)
            }
        }
        TextEdit {
            objectName: "mac.admin.activityDetail.message"
            Layout.fillWidth: true
            visible: page.screen !== null && page.screen.errorMessage !== null && page.screen.errorMessage !== undefined
            text: page.screen && page.screen.errorMessage ? String(page.screen.errorMessage) : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: page.palette.windowText
            font.pixelSize: 13
        }
    }

    MacAdminCard {
        objectName: "mac.admin.activityDetail.related"
        title: qsTr("Related")
        visible: page.links.length > 0

        GridLayout {
            Layout.fillWidth: true
            columns: AdminAnalytics.metricColumns(width)
            columnSpacing: 12
            rowSpacing: 12

            Repeater {
                model: page.links
                delegate: Button {
                    id: linkButton
                    required property var modelData
                    objectName: "mac.admin.activityDetail.link." + String(linkButton.modelData.key)
                    Layout.fillWidth: true
                    Layout.maximumWidth: 1000
                    text: String(linkButton.modelData.title)
                    focusPolicy: Qt.StrongFocus
                    onClicked: page.screen.openLink(String(linkButton.modelData.key))
                }
            }
        }
    }

    MacAdminTelemetryView {
        objectName: "mac.admin.activityDetail.telemetry"
        visible: page.screen !== null && page.screen.hasTelemetry
        telemetry: page.screen ? page.screen.telemetry : ({})
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.activityDetail.technical"
        value: page.screen ? page.screen.record : null
    }
}
