import QtQuick

// The second reference: the bare list of `PlainPeople.qml` packed closer, each entry as tall as
// its texts (48) and 18 apart, so a screen holds about 1.7 entries for each of the page's (its
// `screens` counter shows it) and each step draws more of them.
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
