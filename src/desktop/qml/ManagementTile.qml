import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A tile of the personal hub: the style's gradient in a rounded rectangle (radius 22) with its
// picture scaled to fit, at most 132 high, 20 in from every side, over a soft shadow. No text
// of its own: the title is the accessible name and the hover help. One button.
MacCardButton {
    id: tile

    property string iconName
    property color start
    property color end

    radius: 22
    implicitHeight: 184

    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        // Qt Quick has no diagonal gradient without shader tools: it runs left to right.
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: tile.start }
            GradientStop { position: 1; color: tile.end }
        }
    }
    Item {
        id: picture
        readonly property real side: Math.max(0, Math.min(132, tile.height - 40, tile.width - 40))
        anchors.centerIn: parent
        width: picture.side
        height: picture.side
        // The shadow: the same drawing, black at 0.28, 4 lower.
        SymbolIcon {
            x: 0
            y: 4
            width: picture.side
            height: picture.side
            size: picture.side
            name: tile.iconName
            color: Qt.rgba(0, 0, 0, 0.28)
        }
        SymbolIcon {
            width: picture.side
            height: picture.side
            size: picture.side
            name: tile.iconName
            color: "white"
        }
    }
}
