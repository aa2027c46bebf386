import QtQuick

// The reference: a bare ListView of plain images of the same files with two text lines, rows
// as tall as the downloads page's cards.
ListView {
    id: list
    property url assetFolder
    model: 1000
    spacing: 12
    delegate: Row {
        required property int index
        spacing: 16
        padding: 16
        Image {
            width: 72
            height: 108
            sourceSize: Qt.size(144, 216)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: list.assetFolder + "/p" + (index % 40) + ".jpg"
        }
        Column {
            spacing: 8
            Text { text: "Film " + index }
            Text { text: "2024 · Downloaded · 1 GB" }
        }
    }
}
