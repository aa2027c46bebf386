import QtQuick
import Vantrel.Desktop

// The soft dark halo behind a title logo: the artwork pipeline's blurred black silhouette of the
// trimmed logo (the "logoShadow" variant), covering the logo's box and `spread` points more on
// every side, drawn at a third of its strength. Put it before the logo in the same parent. It is
// asked for once the logo shows, when the trimmed logo is already in the pipeline's memory, so
// it costs no download, and it shows only while the logo does; a shadow that fails leaves the
// logo alone, and nothing is reported. Decorative: out of the accessibility tree, no input.
Image {
    id: root

    required property TrimmedLogoImage logoImage
    readonly property real spread: 12

    x: root.logoImage.x - root.spread
    y: root.logoImage.y - root.spread
    width: root.logoImage.width + 2 * root.spread
    height: root.logoImage.height + 2 * root.spread
    opacity: 0.33
    // A shadow that failed is ready without a picture.
    visible: root.logoImage.visible && root.status === Image.Ready && root.implicitWidth > 0
    cache: false
    asynchronous: true
    sourceSize.width: root.logoImage.pixelWidth
    sourceSize.height: root.logoImage.pixelHeight
    source: root.logoImage.phase === "success" ? ArtworkImages.source(root.logoImage.loadURL, "logoShadow", false) : ""
    Accessible.ignored: true
}
