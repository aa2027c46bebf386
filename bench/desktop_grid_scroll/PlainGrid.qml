import QtQuick

// The reference: a bare GridView of plain images of the same files, with a title line.
GridView {
    id: grid
    property url assetFolder
    /// Whether the pictures stay decoded in memory while the grid scrolls, as the application's
    /// own memory cache keeps them: each cell then shows its picture in the frame it appears,
    /// instead of loading it again (Qt's pixmap cache keeps only about 2 MB of pictures that no
    /// item shows), which over the network takes longer than a scroll step and leaves most cells
    /// blank.
    property bool keepsPictures: false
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

    // Hidden holders of the 40 pictures, with the cells' size and fill mode (part of the cache's
    // key).
    Repeater {
        model: grid.keepsPictures ? 40 : 0
        delegate: Image {
            required property int index
            visible: false
            sourceSize: Qt.size(360, 540)
            fillMode: Image.PreserveAspectCrop
            source: grid.assetFolder + "/p" + index + ".jpg"
        }
    }
}
