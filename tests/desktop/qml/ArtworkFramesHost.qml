import QtQuick
import Vantrel.Desktop

// One picture in two portrait frames of another shape than its own: filled and cropped, and
// shown whole, each asking for up to 360 × 540 pixels.
Rectangle {
    id: host
    property string url
    width: 260
    height: 170
    color: "white"

    ArtworkImage {
        objectName: "host.cropped"
        x: 10
        y: 10
        width: 100
        height: 150
        url: host.url
        targetPixelSize: Qt.size(360, 540)
        fillMode: Image.PreserveAspectCrop
        clip: true
    }

    Rectangle {
        x: 140
        y: 10
        width: 100
        height: 150
        color: "#ddd"

        ArtworkImage {
            objectName: "host.fitted"
            anchors.fill: parent
            url: host.url
            targetPixelSize: Qt.size(360, 540)
        }
    }
}
