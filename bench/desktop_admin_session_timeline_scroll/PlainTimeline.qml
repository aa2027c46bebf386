import QtQuick

// The reference: a bare ListView of the same texts, a day heading before every hundred events.
ListView {
    id: list
    property url assetFolder
    model: 10100
    spacing: 18
    topMargin: 24
    bottomMargin: 24
    delegate: Item {
        id: row
        required property int index
        readonly property bool heading: index % 101 === 0
        x: 100
        width: 1000
        height: row.heading ? day.implicitHeight + 6 : event.implicitHeight + 16
        Text {
            id: day
            visible: row.heading
            y: 6
            text: "Friday, January " + (1 + row.index / 101) + ", 2024"
            font.bold: true
            font.pixelSize: 14
        }
        Column {
            id: event
            visible: !row.heading
            y: 8
            spacing: 4
            Text { text: "Opened title " + row.index; font.bold: true }
            Text { text: "Screen · library · 3:45 PM"; font.pixelSize: 11 }
        }
    }
}
