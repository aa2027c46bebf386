pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One show's season on the downloads page: a box whose header folds the group ("chevron.down"
// open, "chevron.right" folded; the title is plain text), shows how many downloads it holds
// and offers "Delete season downloads" (the page confirms first); open, it lists the season's
// downloads as cards, each asking for its own deletion.
Frame {
    id: group

    property string groupId
    property string title
    property string countText
    property bool collapsed: false
    property DownloadsScreen screen: null
    readonly property var rows: group.screen ? group.screen.groupRows(group.groupId) : null

    signal deleteRequested(string downloadId)
    signal deleteGroupRequested(string groupId)

    objectName: "mac.downloads.group." + group.groupId
    padding: 8
    background: Rectangle {
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: UtilityScreenStyle.borderColor
    }

    ColumnLayout {
        width: group.availableWidth
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AbstractButton {
                id: header
                objectName: "mac.downloads.group.toggle." + group.groupId
                focusPolicy: Qt.StrongFocus
                Layout.fillWidth: true
                text: group.title
                Accessible.name: group.title
                Accessible.description: group.collapsed ? qsTr("Collapsed") : qsTr("Expanded")
                Keys.onReturnPressed: header.clicked()
                Keys.onEnterPressed: header.clicked()
                onClicked: group.screen?.toggleEpisodeGroup(group.groupId)
                contentItem: RowLayout {
                    spacing: 8
                    SymbolIcon {
                        objectName: "mac.downloads.group.chevron." + group.groupId
                        name: group.collapsed ? "chevron.right" : "chevron.down"
                        size: 14
                        color: header.palette.windowText
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                    }
                    Label {
                        Layout.fillWidth: true
                        text: group.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        font.bold: true
                    }
                }
                background: Rectangle {
                    color: "transparent"
                    radius: 4
                    border.width: header.visualFocus ? 2 : 0
                    border.color: header.palette.highlight
                }
            }
            Label {
                objectName: "mac.downloads.group.count." + group.groupId
                text: group.countText
                color: SecondaryStyle.color
            }
            MacIconButton {
                objectName: "mac.downloads.group.delete." + group.groupId
                text: qsTr("Delete season downloads")
                iconName: "trash"
                onClicked: group.deleteGroupRequested(group.groupId)
            }
        }

        Repeater {
            model: group.collapsed ? null : group.rows
            delegate: DownloadRow {
                required card
                Layout.fillWidth: true
                screen: group.screen
                onDeleteRequested: downloadId => group.deleteRequested(downloadId)
            }
        }
    }
}
