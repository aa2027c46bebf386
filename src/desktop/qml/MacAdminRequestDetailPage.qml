pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One request's console page. The request form: the header (the 110-wide poster and the summary:
// title, overview, acquisition), "Status" (type, status, availability notice), "Related" ("View
// title in Vantrel", one "View download" per linked download with its id as tooltip and
// description, "Requesters"); the requesters form: the 64-wide poster beside "Requesters" and the
// title. Then the model's error with Retry, the "Requesters" section (the server's count, one row
// per requester), "Technical details" (request form) or "View title in Vantrel" (requesters form),
// and "Refresh". While shown and the application active the adapter polls. Server texts are plain.
MacAdminPage {
    id: page

    property AdminRequestDetailScreen screen
    /// Whether the application is active; the polling runs only then.
    property bool applicationActive: Qt.application.state === Qt.ApplicationActive // qmllint disable type
    readonly property bool requestersForm: page.screen ? page.screen.showsRequesters : false

    adapter: page.screen
    title: page.requestersForm ? qsTr("Requesters") : qsTr("Request")
    identifier: "mac.admin.requestDetail"

    onShownChanged: if (page.screen) page.screen.setPolling(page.shown, page.applicationActive)
    onApplicationActiveChanged: if (page.screen) page.screen.setPolling(page.shown, page.applicationActive)
    Component.onDestruction: if (page.screen) page.screen.setPolling(false, page.applicationActive)

    AdminRequestHeaderLayout {
        id: header
        objectName: "mac.admin.request.header"
        visible: !page.requestersForm
        Layout.fillWidth: true
        Layout.preferredHeight: header.implicitHeight

        MacAdminPosterView {
            objectName: "mac.admin.request.poster"
            sourceKind: page.screen ? page.screen.posterKind : ""
            sourceId: page.screen ? page.screen.posterId : ""
            posterPath: page.screen ? page.screen.posterPath : ""
            posterWidth: 110
        }
        ColumnLayout {
            id: summary
            objectName: "mac.admin.request.summary"
            spacing: 16
            Label {
                objectName: "mac.admin.request.title"
                Layout.fillWidth: true
                text: page.screen ? page.screen.requestTitle : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 22
                font.bold: true
            }
            Label {
                objectName: "mac.admin.request.overview"
                Layout.fillWidth: true
                visible: page.screen !== null && page.screen.overview !== null && page.screen.overview !== undefined
                text: visible ? page.screen.overview : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: SecondaryStyle.color
            }
            MacAdminAcquisitionView {
                objectName: "mac.admin.request.acquisition"
                visible: page.screen !== null && page.screen.acquisition !== null && page.screen.acquisition !== undefined
                presentation: visible ? page.screen.acquisition : ({})
            }
        }
    }

    RowLayout {
        objectName: "mac.admin.request.compactHeader"
        visible: page.requestersForm
        Layout.fillWidth: true
        spacing: 16
        MacAdminPosterView {
            Layout.alignment: Qt.AlignVCenter
            sourceKind: page.screen ? page.screen.posterKind : ""
            sourceId: page.screen ? page.screen.posterId : ""
            posterPath: page.screen ? page.screen.posterPath : ""
            posterWidth: 64
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 6
            Label {
                text: qsTr("Requesters")
                font.pixelSize: 22
                font.bold: true
            }
            Label {
                objectName: "mac.admin.request.compactTitle"
                Layout.fillWidth: true
                text: page.screen ? page.screen.requestTitle : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.request.status"
        visible: !page.requestersForm
        title: qsTr("Status")
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTr("Status")
        MacAdminLabeledRow {
            objectName: "mac.admin.request.type"
            label: qsTr("Type")
            value: page.screen ? page.screen.typeText : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.request.statusValue"
            label: qsTr("Status")
            value: page.screen ? page.screen.statusText : ""
        }
        RowLayout {
            objectName: "mac.admin.request.notice"
            visible: page.screen !== null && page.screen.notice !== null && page.screen.notice !== undefined
            Layout.fillWidth: true
            spacing: 6
            SymbolIcon {
                name: "info.circle"
                size: 14
                color: SecondaryStyle.color
            }
            Label {
                Layout.fillWidth: true
                text: parent.visible ? page.screen.notice : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.request.related"
        visible: !page.requestersForm
        title: qsTr("Related")
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTr("Related")
        Flow {
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "mac.admin.request.openTitle"
                width: Math.max(150, implicitWidth)
                text: qsTr("View title in Vantrel")
                onClicked: page.screen.openTitle()
            }
            Repeater {
                model: page.screen ? page.screen.downloadIDs : []
                delegate: Button {
                    id: downloadButton
                    required property string modelData
                    objectName: "mac.admin.request.download." + downloadButton.modelData
                    width: Math.max(150, implicitWidth)
                    text: qsTr("View download")
                    ToolTip.visible: downloadButton.hovered || downloadButton.visualFocus
                    ToolTip.text: downloadButton.modelData
                    Accessible.description: downloadButton.modelData
                    onClicked: page.screen.openDownload(downloadButton.modelData)
                }
            }
            Button {
                objectName: "mac.admin.request.openRequesters"
                width: Math.max(150, implicitWidth)
                text: qsTr("Requesters")
                onClicked: page.screen.openRequesters()
            }
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.request.error"
        loading: false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: false
        retryable: true
        onRetry: page.screen.refresh()
    }

    MacAdminCard {
        objectName: "mac.admin.request.requesters"
        title: qsTr("Requesters")
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTr("Requesters")
        MacAdminLabeledRow {
            objectName: "mac.admin.request.requesterCount"
            label: qsTr("Requesters")
            value: page.screen ? page.screen.requesterCount : ""
        }
        Repeater {
            model: page.screen ? page.screen.requesters : []
            delegate: MacAdminNavigationRow {
                id: requesterRow
                required property var modelData
                objectName: "mac.admin.request.requester." + requesterRow.modelData.id
                Layout.fillWidth: true
                title: requesterRow.modelData.title
                subtitle: requesterRow.modelData.subtitle
                symbol: "person"
                onClicked: page.screen.openRequester(requesterRow.modelData.id)
            }
        }
    }

    MacAdminDiagnosticsView {
        objectName: "mac.admin.request.diagnostics"
        visible: !page.requestersForm
        value: page.screen ? page.screen.diagnostics : ""
    }

    Button {
        objectName: "mac.admin.request.requestersOpenTitle"
        visible: page.requestersForm
        text: qsTr("View title in Vantrel")
        onClicked: page.screen.openTitle()
    }

    Button {
        objectName: "mac.admin.request.refresh"
        text: qsTr("Refresh")
        onClicked: page.screen.refresh()
    }
}
