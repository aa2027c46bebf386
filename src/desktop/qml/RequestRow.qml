pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One request of the requests page: poster and title link and "Show Details" each ask to open
// the request's page (`open`; disabled when it opens none), then the media type, the status
// badge, the requester count, the availability notice, the acquisition (a determinate,
// indeterminate or no progress bar, the stage, message, next retry and one line per download)
// and the overview, cut to three lines. Texts from the server are plain text.
Rectangle {
    id: row

    required property string itemId
    required property string title
    required property string mediaTypeText
    required property string statusText
    required property string statusColor
    required property var requesterText
    required property var noticeText
    required property bool hasAcquisition
    required property var progress
    required property bool indeterminate
    required property string stageText
    required property var message
    required property var retryText
    required property var downloads
    required property var overview
    required property string posterPath
    required property bool canOpen

    readonly property color badgeColor: UtilityScreenStyle.systemColor(row.statusColor)

    signal open(string itemId)

    function present(value: var): bool {
        return value !== null && value !== undefined;
    }

    objectName: "mac.requests.row." + row.itemId
    Layout.fillWidth: true
    implicitWidth: 480
    implicitHeight: content.implicitHeight + 32
    radius: 18
    color: UtilityScreenStyle.cardBackground
    border.width: 1
    border.color: Qt.rgba(palette.windowText.r, palette.windowText.g, palette.windowText.b, 0.12)

    RowLayout {
        id: content
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 16

        MacCardButton {
            objectName: "mac.requests.poster." + row.itemId
            title: row.title
            enabled: row.canOpen
            radius: 10
            Layout.preferredWidth: 72
            Layout.preferredHeight: 108
            Layout.alignment: Qt.AlignTop
            onClicked: row.open(row.itemId)
            MacArtworkView {
                anchors.fill: parent
                path: row.posterPath
                radius: 10
                cornerColor: row.color
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 10

            AbstractButton {
                id: titleLink
                objectName: "mac.requests.title." + row.itemId
                Layout.fillWidth: true
                enabled: row.canOpen
                focusPolicy: Qt.StrongFocus
                text: row.title
                Accessible.name: row.title
                Accessible.role: Accessible.Link
                onClicked: row.open(row.itemId)
                Keys.onReturnPressed: row.open(row.itemId)
                Keys.onEnterPressed: row.open(row.itemId)
                contentItem: Label {
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    font.underline: titleLink.visualFocus
                    color: UtilityScreenStyle.linkColor
                    opacity: titleLink.enabled ? 1 : 0.45
                }
            }
            Label {
                objectName: "mac.requests.mediaType." + row.itemId
                text: row.mediaTypeText
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: SecondaryStyle.color
            }
            Label {
                objectName: "mac.requests.status." + row.itemId
                text: row.statusText
                textFormat: Text.PlainText
                color: row.badgeColor
                font.pixelSize: 11
                font.weight: Font.DemiBold
                leftPadding: 10
                rightPadding: 10
                topPadding: 6
                bottomPadding: 6
                background: Rectangle {
                    radius: height / 2
                    color: Qt.rgba(row.badgeColor.r, row.badgeColor.g, row.badgeColor.b, 0.14)
                }
            }
            Label {
                objectName: "mac.requests.requesters." + row.itemId
                visible: row.present(row.requesterText)
                text: row.requesterText ?? ""
                textFormat: Text.PlainText
                color: SecondaryStyle.color
            }
            Label {
                objectName: "mac.requests.notice." + row.itemId
                visible: row.present(row.noticeText)
                Layout.fillWidth: true
                text: row.noticeText ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            ProgressBar {
                objectName: "mac.requests.progress." + row.itemId
                visible: row.hasAcquisition && (row.present(row.progress) || row.indeterminate)
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                from: 0
                to: 1
                value: row.present(row.progress) ? row.progress : 0
                indeterminate: row.indeterminate
            }
            Label {
                objectName: "mac.requests.stage." + row.itemId
                visible: row.hasAcquisition
                text: row.stageText
                textFormat: Text.PlainText
            }
            Label {
                objectName: "mac.requests.message." + row.itemId
                visible: row.hasAcquisition && row.present(row.message)
                Layout.fillWidth: true
                text: row.message ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: SecondaryStyle.color
            }
            Label {
                objectName: "mac.requests.retry." + row.itemId
                visible: row.hasAcquisition && row.present(row.retryText)
                text: row.retryText ?? ""
                textFormat: Text.PlainText
            }
            Repeater {
                model: row.downloads
                delegate: Label {
                    required property string modelData
                    required property int index
                    objectName: "mac.requests.download." + row.itemId + "." + index
                    Layout.fillWidth: true
                    text: modelData
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                }
            }
            Label {
                objectName: "mac.requests.overview." + row.itemId
                visible: row.present(row.overview)
                Layout.fillWidth: true
                text: row.overview ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 13
                color: SecondaryStyle.color
            }
            Button {
                objectName: "mac.requests.details." + row.itemId
                text: qsTr("Show Details")
                enabled: row.canOpen
                focusPolicy: Qt.StrongFocus
                onClicked: row.open(row.itemId)
                Keys.onReturnPressed: row.open(row.itemId)
                Keys.onEnterPressed: row.open(row.itemId)
            }
        }
    }
}
