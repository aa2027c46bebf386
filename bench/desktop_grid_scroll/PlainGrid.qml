import QtQuick

// The reference: a bare GridView of plain images of the same files, with a title line.
GridView {
    id: grid
    property url assetFolder
    model: 1000
    cellWidth: 156 + 16
    cellHeight: 234 + 7 + 34 + 7 + 28 + 20
    cacheBuffer: 0
    delegate: Column {
        required property int index
        spacing: 7
        Image {
            width: 156
            height: 234
            sourceSize: Qt.size(360, 540)
            fillMode: Image.PreserveAspectCrop
            source: grid.assetFolder + "/p" + (index % 40) + ".jpg"
        }
        Text { width: 156; height: 34; text: "Film " + index; elide: Text.ElideRight }
        Text { width: 156; height: 28; text: "2024" }
    }
}
