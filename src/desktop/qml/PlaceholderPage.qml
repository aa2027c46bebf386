import QtQuick
import QtQuick.Controls

// The page of a route whose screen is not built yet: empty, naming the route faintly.
Page {
    id: page
    property string route

    objectName: "placeholder." + route

    Label {
        anchors.centerIn: parent
        text: page.route
        textFormat: Text.PlainText
        opacity: 0.4
    }
}
