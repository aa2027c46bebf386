import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A tile of the personal hub: the style's gradient in a rounded rectangle (radius 22) with its
// picture scaled to fit, at most 132 high, over a soft shadow, and its title under it, both
// centred 20 in from every side. The title is also the accessible name and the hover help;
// the visible one is hidden from screen readers, which read the name once. One button.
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
    Column {
        anchors.centerIn: parent
        spacing: 8

        Item {
            id: picture
            readonly property real side: Math.max(0, Math.min(132, tile.height - 40 - name.height - parent.spacing, tile.width - 40))
            anchors.horizontalCenter: parent.horizontalCenter
            width: picture.side
            height: picture.side
            // The shadow: the same drawing, black at 0.28, 4 lower.
            SymbolIcon {
                objectName: "managementTile.symbolShadow"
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
        Label {
            id: name
            objectName: "managementTile.title"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(name.implicitWidth, Math.max(0, tile.width - 40))
            text: tile.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.28)
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
