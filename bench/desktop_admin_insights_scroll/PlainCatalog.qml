import QtQuick
import Vantrel.Desktop

// The reference: a bare ListView of the same texts, a rounded placeholder where the page has its
// poster, a bar of the viewer count and the chevron at the trailing edge.
ListView {
    id: list
    property url assetFolder
    model: 10000
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    // Rows are reused as they scroll out, as the console's lists reuse theirs.
    reuseItems: true
    delegate: Item {
        id: row
        required property int index
        x: 100
        width: 1000
        height: 82
        SymbolIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            color: "#8e8e93"
            size: 12
        }
        Row {
            y: 8
            spacing: 16
            Rectangle { width: 44; height: 66; radius: 7; color: "#e0e0e0" }
            Column {
                width: 500
                spacing: 6
                Text { text: "A Movie Title " + row.index; font.bold: true }
                Text { text: "Recorded runtime: " + (90 + row.index % 60) + " min"; font.pixelSize: 11 }
            }
            Column {
                width: 200
                spacing: 6
                Text { text: "Viewers " + (10000 - row.index); font.pixelSize: 11 }
                Rectangle {
                    width: 160; height: 6; radius: 3; color: "#1f0057b8"
                    Rectangle { height: 6; radius: 3; color: "#0057b8"; width: 160 * (10000 - row.index) / 10000 }
                }
                Text { text: "Last played Jan 5, 2024 at 3:45 PM"; font.pixelSize: 11 }
            }
        }
    }
}
