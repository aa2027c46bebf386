import QtQuick

// The reference: a bare ListView of the same texts, a day heading above every hundredth row and
// a tinted square where the feed has its symbol, each row as tall as the feed's (83) and 18
// apart, as the feed's rows are: the same number of entries share a screen on both sides (the
// benchmark's `screens` counter is the same, within the list's own estimate of its height).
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
        spacing: 10
        Text {
            visible: index % 100 === 0
            text: "Friday, January " + (1 + index / 100) + ", 2024"
            font.bold: true
            font.pixelSize: 15
        }
        Row {
            height: 83
            spacing: 12
            Rectangle { width: 38; height: 38; radius: 11; color: "#1f0057b8" }
            Column {
                spacing: 6
                Text { text: "A Movie Title " + index; font.bold: true }
                Text { text: "Viewer " + (index % 7) + " · Watched 42% · 120 min"; font.pixelSize: 11 }
                Text { text: "Movie  3:45 PM"; font.pixelSize: 11 }
            }
        }
    }
}
