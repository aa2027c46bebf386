import QtQuick
import Vantrel.Desktop

// The rounded picture of a title (poster, backdrop, video thumbnail) from an artwork path (a
// movie-database path or a full http(s) address): the largest frame of `aspectRatio` that fits
// the item, filled and cropped by the picture, or a neutral placeholder with a film symbol
// while there is none, it loads, or it failed. Portrait ratios ask for "w342", landscape ones
// (from 1) for "w780"; the picture is decoded to cover the frame as drawn in the window's
// pixels, at most at 360 × 540 or 1200 × 675 (`pixelSize`, which a caller may state smaller).
// Decorative: no texts, no actions, hidden from accessibility.
Item {
    id: artwork

    property string path
    property real aspectRatio: 2 / 3
    property real radius: 16
    /// The colour around the picture, which its corners are rounded with.
    property color cornerColor: UtilityScreenStyle.pageBackground

    readonly property real ratio: artwork.aspectRatio > 0 && isFinite(artwork.aspectRatio) ? artwork.aspectRatio : 2 / 3
    readonly property string url: MacComponents.artworkURL(artwork.path.trim(), artwork.ratio)
    property size pixelSize: MacComponents.artworkPixelSize(artwork.ratio)
    readonly property string phase: picture.phase
    readonly property real frameWidth: Math.max(0, Math.min(artwork.width, artwork.height * artwork.ratio))
    readonly property real frameHeight: artwork.frameWidth / artwork.ratio

    implicitWidth: 156
    implicitHeight: artwork.implicitWidth / artwork.ratio
    Accessible.ignored: true

    Item {
        id: frame
        objectName: "macArtwork.frame"
        anchors.centerIn: parent
        width: artwork.frameWidth
        height: artwork.frameHeight

        // Its grey over the colour around the picture, its rounded corners and its film symbol
        // are one picture shared by every placeholder of this size and look.
        ArtworkPlaceholder {
            objectName: "macArtwork.placeholder"
            anchors.fill: parent
            visible: picture.phase !== "success"
            color: Qt.tint(artwork.cornerColor, Qt.rgba(0.5, 0.5, 0.5, 0.18))
            cornerColor: artwork.cornerColor
            radius: artwork.radius
            symbol: "film"
            symbolSize: Math.max(12, Math.min(34, frame.width / 3, frame.height / 3))
            symbolColor: Qt.rgba(0.45, 0.45, 0.45, 0.9)
        }

        ArtworkImage {
            id: picture
            anchors.fill: parent
            url: artwork.url
            targetPixelSize: artwork.pixelSize
            fillMode: Image.PreserveAspectCrop
            visible: picture.phase === "success"
        }

        // Only over a picture (transparent, it makes no node).
        CornerMask {
            anchors.fill: parent
            radius: artwork.radius
            color: picture.phase === "success" ? artwork.cornerColor : "transparent"
        }
    }
}
