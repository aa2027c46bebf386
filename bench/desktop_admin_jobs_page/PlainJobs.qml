import QtQuick

// The reference: a bare ListView of the same texts, a grey box where a card has its poster (the
// jobs are torrents: no transfer bar).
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
        spacing: 8
        Row {
            spacing: 12
            Rectangle { width: 44; height: 66; radius: 7; color: "#d0d0d0" }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { text: "Harbor Lights " + index; font.bold: true }
                Text { text: "Downloading · Torrent"; font.pixelSize: 11 }
            }
        }
        Text { text: "Items 4/10 \u2022 Video 2/4 \u2022 Audio 3/6 \u2022 Subs 5/10"; font.pixelSize: 11 }
    }
}
