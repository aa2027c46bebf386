import QtQuick
import Vantrel.Desktop

// The reference: a bare ListView of the same texts and the chevron at the trailing edge, each row
// above a divider.
ListView {
    id: list
    property url assetFolder
    model: 10000
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    // Rows are reused as they scroll out, as the console's lists reuse theirs.
    reuseItems: true
    delegate: Column {
        id: row
        required property int index
        x: 100
        width: 1000
        Item {
            width: 1000
            height: texts.height
            Column {
                id: texts
                topPadding: 8
                bottomPadding: 8
                spacing: 4
                Text { text: "The decoder stopped at " + row.index; font.bold: true }
                Text { text: "Linux · Laptop 14 · Jan 5, 2024 at 3:45 PM"; font.pixelSize: 11 }
            }
            SymbolIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                color: "#8e8e93"
                size: 12
            }
        }
        Rectangle { width: 1000; height: 1; color: "#d0d0d0" }
    }
}
