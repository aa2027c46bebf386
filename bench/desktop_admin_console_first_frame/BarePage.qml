import QtQuick

// The reference: a page of one heading on the page background.
Rectangle {
    color: "#f5f5f7"
    Text {
        x: 24
        y: 24
        text: "Usage Overview"
        font.pixelSize: 22
        font.bold: true
    }
}
