pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The raw record behind a detail page, for administrators: a closed section titled "Technical
// details" by default; opened, the record as indented JSON (keys sorted at every level), plain
// and selectable, with "Copy", which puts all of it on the clipboard as plain text. The text is
// made once per value and only while the section is open; at most 1 MiB of it is laid out, with
// a line saying how much is left out.
ColumnLayout {
    id: viewer

    /// The record: JSON text, or a QML value (object, list, …).
    property var value: null
    property string title: qsTr("Technical details")
    property bool expanded: false
    readonly property AdminDiagnosticsText diagnostics: formatter

    Layout.fillWidth: true
    spacing: 0

    AdminDiagnosticsText {
        id: formatter
        value: viewer.value
        active: viewer.expanded
    }

    AbstractButton {
        id: disclosure
        objectName: "mac.admin.diagnostics.disclosure"
        Layout.fillWidth: true
        focusPolicy: Qt.StrongFocus
        text: viewer.title
        Accessible.role: Accessible.Button
        Accessible.name: viewer.title
        Keys.onReturnPressed: disclosure.clicked()
        Keys.onEnterPressed: disclosure.clicked()
        onClicked: viewer.expanded = !viewer.expanded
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
                name: viewer.expanded ? "chevron.down" : "chevron.right"
                color: disclosure.palette.windowText
                size: 12
            }
            Label {
                Layout.fillWidth: true
                text: viewer.title
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }
    }

    // Made only while open (a file, not an inline component: a loader makes its item in a context
    // of its own, which Qt 6.4 refuses for the bound components of this file).
    Loader {
        objectName: "mac.admin.diagnostics.content"
        Layout.fillWidth: true
        active: viewer.expanded
        visible: active
        source: "MacAdminDiagnosticsContent.qml"
        onLoaded: (item as MacAdminDiagnosticsContent).formatter = formatter
    }
}
