import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The landscape card of a title the user has played: the backdrop filling a rounded 264 × 170
// card, darkened towards the bottom, the title's logo (or its name) at the bottom leading
// corner, and a dark capsule at the trailing edge with a symbol and one or two short lines
// (`MacComponents.episodeText`, `runtimeText`, `watchedDateText`). One button; `route` travels
// with the card for its owner.
MacCardButton {
    id: card

    property string backdropPath
    /// Empty shows the name instead.
    property string logoPath
    /// The capsule's symbol: "play.fill" to go on, "clock" in the history.
    property string iconName: "play.fill"
    property string detail
    /// Empty for none.
    property string secondaryDetail
    property var route: null
    property color cornerColor: UtilityScreenStyle.pageBackground

    readonly property string logoURL: card.logoPath.trim() !== "" ? MacComponents.tmdbImageURL(card.logoPath.trim(), "w300") : ""

    implicitWidth: 264
    implicitHeight: 170
    Accessible.description: card.secondaryDetail !== "" ? card.detail + ", " + card.secondaryDetail : card.detail

    Item {
        id: face
        anchors.fill: parent
        clip: true

        MacArtworkView {
            anchors.fill: parent
            path: card.backdropPath
            aspectRatio: 14 / 9
            radius: 0
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.78) }
            }
        }
        Column {
            x: 12
            y: face.height - 12 - height
            width: face.width - 24
            spacing: 10

            Item {
                width: Math.min(142, parent.width)
                height: logo.visible ? 48 : name.implicitHeight
                ArtworkImage {
                    id: logo
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: 142
                    height: 48
                    url: card.logoURL
                    targetPixelSize: Qt.size(300, 120)
                    visible: logo.phase === "success"
                    fillMode: Image.PreserveAspectFit
                }
                Label {
                    id: name
                    objectName: "macPlaybackCard.name"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: face.width - 24
                    visible: !logo.visible
                    text: card.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            Item {
                width: parent.width
                height: capsule.height
                Rectangle {
                    id: capsule
                    objectName: "macPlaybackCard.capsule"
                    anchors.right: parent.right
                    width: capsuleRow.implicitWidth + 20
                    height: capsuleRow.implicitHeight + 12
                    radius: height / 2
                    color: Qt.rgba(0.1, 0.1, 0.12, 0.72)
                    Row {
                        id: capsuleRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: card.iconName
                            size: 12
                            color: "white"
                        }
                        Column {
                            spacing: 2
                            Label {
                                text: card.detail
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                            }
                            Label {
                                visible: card.secondaryDetail !== ""
                                text: card.secondaryDetail
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                            }
                        }
                    }
                }
            }
        }
        CornerMask {
            anchors.fill: parent
            radius: 16
            color: card.cornerColor
        }
    }
}
