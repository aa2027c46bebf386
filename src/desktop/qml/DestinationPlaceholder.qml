import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The page of a root destination until its screen lands, naming the page pushed on top of it.
Pane {
    id: page
    property string destination
    property string title
    property string route

    objectName: "destination." + destination

    Column {
        anchors.centerIn: parent
        spacing: 6
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: page.title
            textFormat: Text.PlainText
            font.pixelSize: 22
        }
        Label {
            objectName: "destination.route"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.route !== ""
            text: page.route
            textFormat: Text.PlainText
            color: SecondaryStyle.color
        }
    }
}
