import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A closed section of the release page: its title as a disclosure button (Tab reaches it, Space
// and Return open or close it) above its content, which shows only while open. Each section
// keeps its own state while the page lives.
ColumnLayout {
    id: section

    property string title
    property bool expanded: false
    default property alias content: body.data

    Layout.fillWidth: true
    spacing: 8

    AbstractButton {
        id: disclosure
        objectName: section.objectName + ".disclosure"
        Layout.fillWidth: true
        focusPolicy: Qt.StrongFocus
        text: section.title
        Accessible.role: Accessible.Button
        Accessible.name: section.title
        Keys.onReturnPressed: disclosure.clicked()
        Keys.onEnterPressed: disclosure.clicked()
        onClicked: section.expanded = !section.expanded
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
                name: section.expanded ? "chevron.down" : "chevron.right"
                color: disclosure.palette.windowText
                size: 12
            }
            Label {
                Layout.fillWidth: true
                text: section.title
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }
    }

    ColumnLayout {
        id: body
        objectName: section.objectName + ".content"
        visible: section.expanded
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 18
    }
}
