import QtQuick
import QtQuick.Controls

// The page of a root destination until its screen lands.
Pane {
    id: page
    property string destination
    property string title

    objectName: "destination." + destination

    Label {
        anchors.centerIn: parent
        text: page.title
        textFormat: Text.PlainText
        font.pixelSize: 22
    }
}
