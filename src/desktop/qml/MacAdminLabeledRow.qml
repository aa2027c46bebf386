import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A label and its value: side by side when both fit on one line (the label at its own width in
// the secondary colour, the value at the trailing edge), else stacked (the label in the caption
// size above the value, which wraps instead of being cut). Both texts are plain. The label, in a
// colour of its own, is a plain text rather than a control's label: pages show many rows at once.
Item {
    id: row

    // The texts themselves: a row shows them as given, so neither needs a binding of its own.
    property alias label: labelText.text
    property alias value: valueText.text
    readonly property bool sideBySide: row.labelWidth + 20 + row.valueWidth <= row.width

    Layout.fillWidth: true
    implicitWidth: row.labelWidth + 20 + row.valueWidth
    implicitHeight: row.sideBySide ? Math.max(labelText.implicitHeight, valueText.implicitHeight)
                                   : labelText.implicitHeight + 4 + valueText.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: row.label + ": " + row.value

    // What each text needs on one line (measured once per text, without a text item).
    readonly property real labelWidth: AdminConsole.lineWidth(row.label, 13)
    readonly property real valueWidth: AdminConsole.lineWidth(row.value, 13)

    Text {
        id: labelText
        objectName: "mac.admin.labeledRow.label"
        width: row.sideBySide ? row.labelWidth : row.width
        textFormat: Text.PlainText
        wrapMode: row.sideBySide ? Text.NoWrap : Text.Wrap
        color: SecondaryStyle.color
        font.pixelSize: row.sideBySide ? 13 : 11
    }
    Label {
        id: valueText
        objectName: "mac.admin.labeledRow.value"
        x: row.sideBySide ? row.width - valueText.width : 0
        y: row.sideBySide ? 0 : labelText.implicitHeight + 4
        width: row.sideBySide ? Math.min(row.width, row.valueWidth) : row.width
        textFormat: Text.PlainText
        // Side by side the value is as wide as its one line; stacked it wraps.
        wrapMode: row.sideBySide ? Text.NoWrap : Text.Wrap
        horizontalAlignment: row.sideBySide ? Text.AlignRight : Text.AlignLeft
        font.pixelSize: 13
    }
}
