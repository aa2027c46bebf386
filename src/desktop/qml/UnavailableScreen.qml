import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// Content that is not available: a symbol, a title, a description and an optional action.
Pane {
    id: screen
    property string iconName
    property string title
    property string description
    property string actionText
    signal action()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, screen.availableWidth)
        spacing: 10
        SymbolIcon {
            name: screen.iconName
            size: 48
            color: SecondaryStyle.color
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: screen.title
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            visible: text !== ""
            text: screen.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: SecondaryStyle.color
            Layout.fillWidth: true
        }
        Button {
            objectName: "unavailable.action"
            visible: screen.actionText !== ""
            text: screen.actionText
            Accessible.name: text
            Layout.alignment: Qt.AlignHCenter
            onClicked: screen.action()
        }
    }
}
