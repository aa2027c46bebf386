import QtQuick
import Vantrel.Desktop

// A preview's place inside a scrolled page: 320×180 at 100 points down a 300-high viewport.
Item {
    width: 400
    height: 300

    Flickable {
        objectName: "page"
        anchors.fill: parent
        clip: true
        contentHeight: 2000

        Item {
            objectName: "hero"
            y: 100
            width: 320
            height: 180

            TrailerPreviewVisibility {
                objectName: "visibility"
                anchors.fill: parent
            }
        }
    }
}
