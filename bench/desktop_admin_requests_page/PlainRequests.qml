import QtQuick

// The reference: a bare ListView of the same texts and pictures, with a plain bar where a card
// has its progress bar.
ListView {
    id: list
    property url assetFolder
    model: 10000
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    delegate: Column {
        required property int index
        x: 100
        width: 1000
        spacing: 8
        Row {
            spacing: 12
            Image {
                width: 44
                height: 66
                sourceSize: Qt.size(360, 540)
                fillMode: Image.PreserveAspectCrop
                source: list.assetFolder + "/p" + (index % 40) + ".jpg"
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { text: "Requested Title " + index; font.bold: true }
                Text { text: "Movie \u00B7 Downloading"; font.pixelSize: 11 }
                Text { text: (1 + index % 4) + " requesters"; font.pixelSize: 11 }
            }
        }
        Rectangle {
            width: 1000
            height: 6
            radius: 3
            color: "#e0e0e0"
            Rectangle { width: 10 * (index % 100); height: 6; radius: 3; color: "#3584e4" }
        }
        Text { text: "Downloading from 12 peers"; font.pixelSize: 11 }
    }
}
