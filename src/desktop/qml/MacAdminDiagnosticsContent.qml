import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The open part of a technical-details viewer: "Copy", the text (plain, selectable, monospaced,
// wrapping) and, when the record is cut, how much of it is left out.
ColumnLayout {
    id: content

    property AdminDiagnosticsText formatter: null

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Item { Layout.fillWidth: true }
        Button {
            id: copyButton
            objectName: "mac.admin.diagnostics.copy"
            text: qsTr("Copy")
            onClicked: {
                if (content.formatter)
                    content.formatter.copy();
            }
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    name: "doc.on.doc"
                    color: copyButton.palette.buttonText
                    size: 14
                }
                Label {
                    text: copyButton.text
                    color: copyButton.palette.buttonText
                }
            }
        }
    }
    TextEdit {
        objectName: "mac.admin.diagnostics.text"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAnywhere
        font.family: "monospace"
        font.pixelSize: 11
        color: content.palette.windowText
        text: content.formatter ? content.formatter.shownText : ""
    }
    Label {
        objectName: "mac.admin.diagnostics.omitted"
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.bottomMargin: 12
        visible: content.formatter !== null && content.formatter.omissionNote !== ""
        text: content.formatter ? content.formatter.omissionNote : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: SecondaryStyle.color
    }
}
