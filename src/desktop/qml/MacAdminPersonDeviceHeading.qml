import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The head of a device or session card: the device's symbol and label in the headline font, and
// its identifier below in small monospaced type, selectable (none when empty). Plain text.
ColumnLayout {
    id: heading

    property string title
    property string symbol
    property string identifier

    spacing: 4

    RowLayout {
        spacing: 8
        SymbolIcon {
            name: heading.symbol
            size: 18
            color: palette.windowText
        }
        Label {
            Layout.fillWidth: true
            text: heading.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.DemiBold
            font.pixelSize: 15
        }
    }
    TextEdit {
        Layout.fillWidth: true
        visible: heading.identifier !== ""
        text: heading.identifier
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.WrapAnywhere
        font.family: "monospace"
        font.pixelSize: 11
        color: SecondaryStyle.color
    }
}
