import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A quick link of the console home: its symbol in `tint`, its title and summary, a chevron; the
// whole row is one button (Tab reaches it, Space and Return press it) with a focus ring.
AbstractButton {
    id: link
    property string title
    property string summary
    property string symbol
    property color tint

    focusPolicy: Qt.StrongFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    implicitHeight: link.contentItem.implicitHeight + link.topPadding + link.bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: link.title
    Accessible.description: link.summary
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()

    background: Rectangle {
        color: link.down ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
        border.color: link.palette.highlight
        border.width: link.visualFocus ? 2 : 0
        radius: 6
    }
    contentItem: RowLayout {
        spacing: 12
        SymbolIcon {
            name: link.symbol
            color: link.tint
            Layout.preferredWidth: 28
            size: 22
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                text: link.title
                font.bold: true
                textFormat: Text.PlainText
            }
            Label {
                objectName: "mac.admin.quickLink.summary"
                text: link.summary
                font.pixelSize: 11
                color: SecondaryStyle.color
                textFormat: Text.PlainText
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
        }
        SymbolIcon {
            objectName: "mac.admin.quickLink.chevron"
            name: "chevron.right"
            size: 12
            color: SecondaryStyle.color
        }
    }
}
