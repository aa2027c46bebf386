pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The trailers of a title as a media rail of 16 : 9 thumbnail cards with a play symbol and
// the name ("Trailer" without one), in the order given. A click (or Space, Return) plays the
// trailer through the page's play callback (`trailers.play`; a video that cannot play does
// nothing); the context menu, also on the Menu key, opens the trailer's page on the video site
// in the browser (a video without a key has none). No trailers: no rail and no heading.
MacMediaRail {
    id: trailerRail

    property TrailerRailModel trailers: null

    title: qsTr("Trailers")
    visible: trailerRail.trailers !== null && trailerRail.trailers.count > 0
    model: trailerRail.trailers ? trailerRail.trailers.cards : []
    delegate: MacCardButton {
        id: card
        required property var modelData
        required property int index
        objectName: "macTrailer." + card.index
        title: card.modelData.name
        implicitWidth: 230
        implicitHeight: column.implicitHeight
        onClicked: trailerRail.trailers.play(card.index)

        // A video without a key has an empty context menu: none opens.
        readonly property bool hasMenu: card.modelData.watchURL !== ""
        readonly property alias contextMenu: menu
        Keys.onMenuPressed: {
            if (card.hasMenu)
                menu.popup(card, 0, card.height / 2);
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            enabled: card.hasMenu
            onTapped: menu.popup()
        }
        Menu {
            id: menu
            MenuItem {
                text: qsTr("Open in YouTube")
                onTriggered: Qt.openUrlExternally(card.modelData.watchURL)
            }
        }

        Column {
            id: column
            width: 230
            spacing: 8
            Item {
                width: 230
                height: 230 * 9 / 16
                MacArtworkView {
                    objectName: "macTrailer.artwork." + card.index
                    anchors.fill: parent
                    path: card.modelData.thumbnailPath
                    aspectRatio: 16 / 9
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "play.circle.fill"
                    size: 34
                    color: "white"
                }
            }
            Label {
                width: 230
                text: card.modelData.name
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
