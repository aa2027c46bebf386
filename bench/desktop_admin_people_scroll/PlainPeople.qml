import QtQuick

// The reference: a bare ListView of the same texts, with a tinted square where a row has its
// symbol and the "Admin" badge on every tenth row, each entry as tall as the page's card (97)
// and 18 apart, as the page's rows are: the same number of entries share a screen on both sides
// (the benchmark's `screens` counter is the same).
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
        height: 97
        spacing: 12
        Rectangle { width: 38; height: 38; radius: 11; color: "#1f0057b8" }
        Column {
            spacing: 4
            Row {
                spacing: 8
                Text { text: "Person " + index; font.bold: true }
                Text { visible: index % 10 === 0; text: "Admin"; font.pixelSize: 11 }
            }
            Text { text: "person" + index + "@example.test"; font.pixelSize: 11 }
            Text { text: "Last seen \u00B7 Jan 5, 2024 at 3:45 PM"; font.pixelSize: 11 }
        }
    }
}
