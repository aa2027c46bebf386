import QtQuick
import QtQuick.Controls

Page {
    id: page
    property string route
    objectName: "route." + route
    Label {
        anchors.centerIn: parent
        text: page.route
        textFormat: Text.PlainText
        font.pixelSize: 20
    }
}
