pragma ComponentBehavior: Bound
import QtQuick
import Vantrel.Desktop

// A list of 200 posters, scrolled by the test.
ListView {
    id: list
    objectName: "artwork.list"
    property string baseURL
    width: 200
    height: 400
    model: 200
    cacheBuffer: 0
    delegate: ArtworkImage {
        required property int index
        width: 60
        height: 90
        url: list.baseURL + "/poster-" + index + ".png"
        targetPixelSize: Qt.size(60, 90)
    }
}
