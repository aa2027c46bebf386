import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A closed group of a summary's buckets ("Error codes", "Status codes"): opened, one bar per
// bucket in the server's order, its key as received and its count written beside it. The bars
// are made only while the group is open.
ColumnLayout {
    id: group

    property string title
    property var entries: []
    property bool expanded: false
    property string key

    Layout.fillWidth: true
    spacing: 6

    AbstractButton {
        id: disclosure
        objectName: "mac.admin.analytics.errors." + group.key
        Layout.fillWidth: true
        focusPolicy: Qt.StrongFocus
        text: group.title
        Accessible.role: Accessible.Button
        Accessible.name: group.title
        Keys.onReturnPressed: disclosure.clicked()
        Keys.onEnterPressed: disclosure.clicked()
        onClicked: group.expanded = !group.expanded
        implicitHeight: disclosure.contentItem.implicitHeight + 8
        background: Rectangle {
            radius: 6
            color: "transparent"
            border.width: disclosure.visualFocus ? 2 : 0
            border.color: disclosure.palette.highlight
        }
        contentItem: RowLayout {
            spacing: 6
            SymbolIcon {
                name: group.expanded ? "chevron.down" : "chevron.right"
                color: disclosure.palette.windowText
                size: 12
            }
            Label {
                Layout.fillWidth: true
                text: group.title
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }
    }
    MacAdminBarChart {
        objectName: "mac.admin.analytics.errors." + group.key + ".bars"
        visible: group.expanded
        entries: group.expanded ? group.entries : []
    }
}
