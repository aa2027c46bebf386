import QtQuick

// The reference: a bare ListView of the same texts, each row above a divider.
ListView {
    id: list
    property url assetFolder
    model: 10000
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    delegate: Column {
        id: row
        required property int index
        x: 100
        width: 1000
        Column {
            topPadding: 8
            bottomPadding: 8
            spacing: 4
            Text { text: "The decoder stopped at " + row.index; font.bold: true }
            Text { text: "Linux · Laptop 14 · Jan 5, 2024 at 3:45 PM"; font.pixelSize: 11 }
        }
        Rectangle { width: 1000; height: 1; color: "#d0d0d0" }
    }
}
