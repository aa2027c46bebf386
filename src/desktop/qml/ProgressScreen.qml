import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A whole-window progress indicator with its label.
Pane {
    id: screen
    property string text

    Accessible.name: text

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator {
            running: screen.visible
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: screen.text
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
        }
    }
}
