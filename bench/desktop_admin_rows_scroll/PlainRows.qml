import QtQuick

// The reference: a bare ListView of the same texts and, every fifth row, the same picture,
// decoded at the size it is drawn in the window's pixels, as the console's rows decode theirs.
ListView {
    id: list
    property url assetFolder
    model: 10000
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    delegate: Row {
        required property int index
        x: 100
        width: 1000
        height: 82
        spacing: 12
        Item {
            width: 44
            height: 66
            anchors.verticalCenter: parent.verticalCenter
            Image {
                anchors.fill: parent
                visible: index % 5 === 0
                sourceSize: Qt.size(Math.ceil(44 * Screen.devicePixelRatio), Math.ceil(66 * Screen.devicePixelRatio))
                fillMode: Image.PreserveAspectCrop
                source: index % 5 === 0 ? list.assetFolder + "/p" + (index % 40) + ".jpg" : ""
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text { text: "Person " + index; font.bold: true }
            Text { text: "Signed in from the living room"; font.pixelSize: 11 }
        }
    }
}
