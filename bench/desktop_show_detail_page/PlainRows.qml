import QtQuick

// The reference: a bare Repeater of 50 rows of a picture and a text line, built again for each
// season (`season` changes the list the Repeater is given).
Flickable {
    id: list
    property url assetFolder
    property int season: 0
    contentHeight: column.height

    Column {
        id: column
        width: list.width
        spacing: 12
        Repeater {
            model: Array.from({length: 50}, (_, index) => list.season * 50 + index)
            delegate: Row {
                id: row
                required property int modelData
                spacing: 18
                Image {
                    width: 144
                    height: 81
                    sourceSize: Qt.size(1200, 675)
                    fillMode: Image.PreserveAspectCrop
                    source: list.assetFolder + "/s" + (row.modelData % 20) + ".jpg"
                }
                Text {
                    width: 600
                    wrapMode: Text.Wrap
                    text: "Episode " + (row.modelData % 50 + 1) + " \u00B7 Title " + row.modelData
                }
            }
        }
    }
}
