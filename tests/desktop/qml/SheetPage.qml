import QtQuick
import QtQuick.Controls

Rectangle {
    objectName: "sheet.page"
    color: "#f4f4f4"
    Label {
        anchors.centerIn: parent
        text: "Sheet"
        textFormat: Text.PlainText
    }
}
