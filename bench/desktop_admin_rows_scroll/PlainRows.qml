import QtQuick
import Vantrel.Desktop

// The reference: a bare ListView drawing what the console's rows draw, with bare items. Every
// fifth row leads with the same picture, decoded at the size it is drawn in the window's pixels,
// the others with the same badge (a rounded tint under the symbol); then the title and subtitle,
// and the chevron at the trailing edge. Each row is as high as its content plus 8 above and below,
// as the console's are (82 with a picture, 52 with a badge).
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
        readonly property bool poster: row.index % 5 === 0
        x: 100
        width: 1000
        height: (row.poster ? 66 : 36) + 16
        Row {
            y: 8
            height: row.height - 16
            spacing: 12
            Item {
                width: row.poster ? 44 : 36
                height: parent.height
                Image {
                    anchors.fill: parent
                    visible: row.poster
                    sourceSize: Qt.size(Math.ceil(44 * Screen.devicePixelRatio), Math.ceil(66 * Screen.devicePixelRatio))
                    fillMode: Image.PreserveAspectCrop
                    source: row.poster ? list.assetFolder + "/p" + (row.index % 40) + ".jpg" : ""
                }
                Rectangle {
                    anchors.fill: parent
                    visible: !row.poster
                    radius: 9
                    color: Qt.rgba(25 / 255, 61 / 255, 143 / 255, 0.1)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "person.2"
                        color: Qt.rgb(25 / 255, 61 / 255, 143 / 255)
                        size: 20
                    }
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                Text { text: "Person " + row.index; font.bold: true }
                Text { text: "Signed in from the living room"; font.pixelSize: 11 }
            }
        }
        SymbolIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.right"
            color: "#8e8e93"
            size: 12
        }
    }
}
