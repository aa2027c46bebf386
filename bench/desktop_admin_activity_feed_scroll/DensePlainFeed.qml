import QtQuick

// The second reference: the bare list of `PlainFeed.qml` packed closer, each entry as tall as
// its texts and 18 apart, so a screen holds about 1.4 entries for each of the feed's (its
// `screens` counter shows it) and each step draws more of them.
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
