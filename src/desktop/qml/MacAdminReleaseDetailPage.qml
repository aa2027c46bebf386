pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One release of the feed: its heading, the "Acquisition" group with the one control its state
// calls for ("Download", "Downloading…", the error with Retry, "View download"), the metadata
// present, the description fields (closed), the links (a label opens its value only for an
// http, https or magnet link, through the one opener; the value always shows), the GUID, the raw
// description (closed) and the record. All of it as the item was when it was opened.
MacAdminPage {
    id: page

    property AdminReleaseScreen screen

    title: qsTr("Release")
    identifier: "mac.admin.releaseDetail"
    adapter: page.screen

    Text {
        objectName: "mac.admin.release.heading"
        text: page.screen ? page.screen.heading : ""
        textFormat: Text.PlainText
        font.pixelSize: 22
        font.bold: true
        color: page.palette.windowText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    MacAdminCard {
        id: acquisitionCard
        objectName: "mac.admin.release.acquisition"
        title: qsTr("Acquisition")
        readonly property string acquisitionState: page.screen ? page.screen.acquisition : "idle"

        Button {
            objectName: "mac.admin.release.download"
            visible: acquisitionCard.acquisitionState === "idle"
            text: qsTr("Download")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.download()
        }
        RowLayout {
            objectName: "mac.admin.release.downloading"
            visible: acquisitionCard.acquisitionState === "inProgress"
            spacing: 8
            BusyIndicator {
                running: parent.visible
                implicitWidth: 20
                implicitHeight: 20
            }
            Label { text: qsTr("Downloading\u2026") }
        }
        MacAdminStatusView {
            objectName: "mac.admin.release.failure"
            visible: acquisitionCard.acquisitionState === "failure"
            loading: false
            error: acquisitionCard.acquisitionState === "failure" && page.screen ? page.screen.acquisitionError : null
            isEmpty: false
            retryable: true
            onRetry: page.screen?.download()
        }
        Button {
            objectName: "mac.admin.release.viewDownload"
            visible: acquisitionCard.acquisitionState === "success"
            text: qsTr("View download")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.viewDownload()
        }
    }

    MacAdminCard {
        objectName: "mac.admin.release.metadata"
        title: qsTr("Metadata")

        Repeater {
            model: page.screen ? page.screen.metadataRows : []
            delegate: MacAdminLabeledRow {
                required property var modelData
                objectName: "mac.admin.release.metadataRow"
                label: modelData.label
                value: modelData.value
            }
        }
    }

    MacAdminReleaseSection {
        objectName: "mac.admin.release.descriptionFields"
        visible: page.screen !== null && page.screen.descriptionRows.length > 0
        title: qsTr("Description fields")

        Repeater {
            model: page.screen ? page.screen.descriptionRows : []
            delegate: RowLayout {
                id: field
                required property var modelData
                objectName: "mac.admin.release.descriptionRow"
                spacing: 20
                Layout.fillWidth: true
                TextEdit {
                    text: field.modelData.key
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    color: SecondaryStyle.color
                }
                TextEdit {
                    text: field.modelData.value
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: TextEdit.AlignRight
                    color: page.palette.windowText
                    Layout.fillWidth: true
                }
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.release.links"
        title: qsTr("Links")

        Repeater {
            model: page.screen ? page.screen.links : []
            delegate: ColumnLayout {
                id: link
                required property var modelData
                objectName: "mac.admin.release.link"
                spacing: 4
                Layout.fillWidth: true

                // A link opens through the one opener; any other value has a plain label.
                AbstractButton {
                    id: opener
                    objectName: "mac.admin.release.linkOpen"
                    visible: link.modelData.opens
                    text: link.modelData.label
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Link
                    Accessible.name: link.modelData.label
                    Keys.onReturnPressed: opener.clicked()
                    Keys.onEnterPressed: opener.clicked()
                    onClicked: AdminAcquisition.openLink(link.modelData.value)
                    implicitWidth: openerLabel.implicitWidth + 4
                    implicitHeight: openerLabel.implicitHeight + 2
                    background: Rectangle {
                        radius: 4
                        color: "transparent"
                        border.width: opener.visualFocus ? 2 : 0
                        border.color: opener.palette.highlight
                    }
                    Label {
                        id: openerLabel
                        x: 2
                        y: 1
                        text: link.modelData.label
                        textFormat: Text.PlainText
                        font.weight: Font.DemiBold
                        font.underline: opener.hovered
                        color: UtilityScreenStyle.isDarkScheme ? UtilityScreenStyle.systemColor("blue")
                                                               : UtilityScreenStyle.accentBlue
                    }
                }
                Label {
                    objectName: "mac.admin.release.linkLabel"
                    visible: !link.modelData.opens
                    text: link.modelData.label
                    textFormat: Text.PlainText
                    font.weight: Font.DemiBold
                }
                TextEdit {
                    objectName: "mac.admin.release.linkValue"
                    text: link.modelData.value
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    font.pixelSize: 11
                    color: page.palette.windowText
                    Layout.fillWidth: true
                }
            }
        }
        RowLayout {
            objectName: "mac.admin.release.guid"
            visible: page.screen !== null && page.screen.guid !== null && page.screen.guid !== undefined
            spacing: 20
            Layout.fillWidth: true
            Label {
                text: qsTr("GUID")
                color: SecondaryStyle.color
            }
            TextEdit {
                text: page.screen && page.screen.guid ? page.screen.guid : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                horizontalAlignment: TextEdit.AlignRight
                color: page.palette.windowText
                Layout.fillWidth: true
            }
        }
    }

    MacAdminReleaseSection {
        objectName: "mac.admin.release.rawDescription"
        visible: page.screen !== null && page.screen.rawDescription !== null && page.screen.rawDescription !== undefined
        title: qsTr("Raw description")

        TextEdit {
            objectName: "mac.admin.release.rawDescriptionText"
            text: page.screen && page.screen.rawDescription ? page.screen.rawDescription : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: "monospace"
            font.pixelSize: 11
            color: page.palette.windowText
            Layout.fillWidth: true
        }
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.release.diagnostics"
        value: page.screen ? page.screen.record : null
    }
}
