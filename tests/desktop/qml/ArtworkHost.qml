import QtQuick
import Vantrel.Desktop

// One artwork view and one logo view whose URLs the test sets.
Item {
    id: host
    property string posterURL
    property string logoURL
    property int readyCount: 0
    property size readySize
    property int logoReadyCount: 0
    property size logoReadySize
    width: 400
    height: 400

    ArtworkImage {
        objectName: "host.poster"
        url: host.posterURL
        targetPixelSize: Qt.size(100, 150)
        width: 100
        height: 150
        onImageReady: size => {
            host.readyCount += 1;
            host.readySize = size;
        }
    }

    TrimmedLogoImage {
        objectName: "host.logo"
        y: 160
        width: 240
        height: 120
        url: host.logoURL
        onImageReady: size => {
            host.logoReadyCount += 1;
            host.logoReadySize = size;
        }
    }
}
