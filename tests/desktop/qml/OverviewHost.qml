import QtQuick
import Vantrel.Desktop

// An expandable overview on a detail page, over a text and line limit the test sets.
Item {
    id: host
    width: 1200
    height: 800

    property string text
    property int lineLimit: 3

    MacPage {
        anchors.fill: parent
        identifier: "mac.overview.host"

        MacDetailOverview {
            objectName: "host.overview"
            text: host.text
            collapsedLineLimit: host.lineLimit
        }
    }
}
