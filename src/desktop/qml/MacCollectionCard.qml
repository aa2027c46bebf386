import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The wide tile of a genre or a library list: the collection's picture fitted into a rounded
// 120-high tile (the "history" picture drawn 177.5 high and cut at top and bottom) over a
// diagonal gradient of its two colours, else of the accent blues. Its name is the accessible
// name and tooltip, and shows in the tile while the picture is missing.
MacCardButton {
    id: card

    /// The picture's name ("history", a genre's picture).
    property string asset
    /// Where the picture is; empty when the application has none for the name.
    property url assetSource
    property color backgroundStart: UtilityScreenStyle.accentBlue
    property color backgroundEnd: UtilityScreenStyle.accentBlueDark
    property color cornerColor: UtilityScreenStyle.pageBackground
    readonly property real artworkScale: card.asset === "history" ? 177.5 / 120 : 1

    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: 120

    Item {
        id: tile
        anchors.fill: parent
        clip: true

        Rectangle {
            // A diagonal gradient: a vertical one turned about the tile's centre.
            anchors.centerIn: parent
            width: Math.hypot(tile.width, tile.height)
            height: width
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: card.backgroundStart }
                GradientStop { position: 1; color: card.backgroundEnd }
            }
        }
        Image {
            id: picture
            anchors.centerIn: parent
            width: parent.width
            height: 120 * card.artworkScale
            source: card.assetSource
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        Label {
            objectName: "macCollectionCard.name"
            anchors.fill: parent
            anchors.margins: 16
            visible: picture.status !== Image.Ready
            text: card.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 20
            font.weight: Font.Bold
            // Words break only between words; a word wider than the card shrinks to fit.
            wrapMode: Text.WordWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 13
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        CornerMask {
            anchors.fill: parent
            radius: 16
            color: card.cornerColor
        }
    }
}
