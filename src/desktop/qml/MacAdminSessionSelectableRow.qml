import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A label and a value that can be selected and copied: the label leading in the secondary
// colour, the value a read-only, selectable plain text trailing (wrapping below the label when
// both do not fit on one line). Reached by Tab; the accessible name is "label: value".
Item {
    id: row

    property string label
    property string value
    readonly property bool sideBySide: row.labelWidth + 20 + row.valueWidth <= row.width

    Layout.fillWidth: true
    implicitWidth: row.labelWidth + 20 + row.valueWidth
    implicitHeight: row.sideBySide ? Math.max(labelText.implicitHeight, valueText.implicitHeight)
                                   : labelText.implicitHeight + 4 + valueText.implicitHeight
    Layout.preferredHeight: row.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: row.label + ": " + row.value

    TextMetrics { id: labelMeasure; text: row.label; font.pixelSize: 13 }
    TextMetrics { id: valueMeasure; text: row.value; font.pixelSize: 13 }
    readonly property real labelWidth: Math.ceil(labelMeasure.advanceWidth) + 1
    readonly property real valueWidth: Math.ceil(valueMeasure.advanceWidth) + 1

    Label {
        id: labelText
        objectName: "mac.admin.selectableRow.label"
        width: row.sideBySide ? row.labelWidth : row.width
        text: row.label
        textFormat: Text.PlainText
        wrapMode: row.sideBySide ? Text.NoWrap : Text.Wrap
        color: SecondaryStyle.color
        font.pixelSize: row.sideBySide ? 13 : 11
    }
    TextEdit {
        id: valueText
        objectName: "mac.admin.selectableRow.value"
        x: row.sideBySide ? row.width - valueText.width : 0
        y: row.sideBySide ? 0 : labelText.implicitHeight + 4
        width: row.sideBySide ? Math.min(row.width, row.valueWidth) : row.width
        text: row.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        selectByKeyboard: true
        activeFocusOnTab: true
        persistentSelection: false
        wrapMode: TextEdit.Wrap
        horizontalAlignment: row.sideBySide ? TextEdit.AlignRight : TextEdit.AlignLeft
        font.pixelSize: 13
        color: row.palette.windowText
        selectionColor: row.palette.highlight
        selectedTextColor: row.palette.highlightedText
        Accessible.role: Accessible.EditableText
        Accessible.name: row.label
        Accessible.readOnly: true
    }
}
