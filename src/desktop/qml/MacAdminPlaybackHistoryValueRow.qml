import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A label and a selectable value (a read-only text edit, plain text) at the trailing edge.
RowLayout {
    id: valueRow

    property string label
    property string value

    Layout.fillWidth: true
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: valueRow.label + ": " + valueRow.value

    Label {
        Layout.alignment: Qt.AlignTop
        text: valueRow.label
        textFormat: Text.PlainText
        color: valueRow.palette.placeholderText
    }
    TextEdit {
        objectName: "mac.admin.playbacks.value"
        Layout.fillWidth: true
        horizontalAlignment: TextEdit.AlignRight
        text: valueRow.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: valueRow.palette.windowText
        font.pixelSize: 13
    }
}
