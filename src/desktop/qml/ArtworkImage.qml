import QtQuick
import Vantrel.Desktop

// A poster, backdrop, portrait or channel logo through the artwork pipeline. Shown cropped
// (`Image.PreserveAspectCrop`) it is decoded to cover the size it is drawn at, shown whole
// (`Image.PreserveAspectFit`, the default) to fit inside it, in the window's pixels, that size
// rounded up a step (`ArtworkImages.drawnPixelSize`) and never beyond the pixel size the caller
// states (`targetPixelSize`); other fill modes decode at `targetPixelSize`. `phase` is "empty"
// while there is nothing to show or a load runs, "success" once the picture is shown, "failure"
// when the load failed; callers draw their placeholder and failure views from it. Qt's pixmap
// cache keeps no second copy of a loaded picture (`cache: false`; the pipeline keeps its own),
// unless the caller asks for it with `keepsPictures`.
// In snapshot runs a local stand-in shows at once, decoded once per file and size through Qt's
// pixmap cache, so a page of rows on the same stand-in never decodes it again per row.
//
// A new address replaces the picture (the placeholder shows while it loads). A new box for the
// same address (a resize across a step, a layout that sizes the view after it was made) never
// does: a load that runs is left to finish, and the shown picture stays until the picture
// decoded at the new box is ready in the second image, which then takes its place and the old
// one is let go. The pipeline decodes that from the bytes it already holds, without a download.
Item {
    id: root

    property string url
    required property size targetPixelSize
    property int fillMode: Image.PreserveAspectFit
    property string phase: "empty"
    /// Whether Qt's pixmap cache keeps this view's pictures (by address and box), so that a view
    /// given again an address it showed a moment ago (a reused row of a scrolled list) shows the
    /// picture at once: the pipeline answers on its own threads, and the placeholder would show
    /// for a frame or more in between. For small pictures such as logos: Qt's cache keeps,
    /// within its own limit, pictures that no view shows any more (a shown one shares the
    /// pipeline's bitmap).
    property bool keepsPictures: false
    readonly property string snapshotSource: ArtworkImages.snapshotSource(root.url)
    readonly property string scaling: root.fillMode === Image.PreserveAspectCrop ? "cover"
                                      : root.fillMode === Image.PreserveAspectFit ? "fit" : ""
    /// The pixel box the picture is decoded against.
    readonly property size decodeSize: root.scaling === "" || root.snapshotSource !== ""
                                       ? Qt.size(Math.max(1, Math.ceil(root.targetPixelSize.width)),
                                                 Math.max(1, Math.ceil(root.targetPixelSize.height)))
                                       : ArtworkImages.drawnPixelSize(root.targetPixelSize, Qt.size(root.width, root.height),
                                                                      Screen.devicePixelRatio)
    readonly property string imageSource: root.snapshotSource !== "" ? root.snapshotSource
                                          : ArtworkImages.source(root.url, "standard", false, root.scaling)
    /// Which of the two images is shown (0: `first`, 1: `second`); the other one is empty or
    /// loads the shown picture at a new box.
    property int front: 0
    property bool completed: false
    /// While `load` sets an image's properties: the status changes that setting makes are read
    /// once it is done.
    property bool switching: false

    signal imageReady(size size)

    function shownImage(): Image {
        return root.front === 0 ? first : second;
    }

    function spareImage(): Image {
        return root.front === 0 ? second : first;
    }

    /// Whether `image` failed: in error, or ready without a picture (the artwork provider reports
    /// no error, so that Qt prints none).
    function hasFailed(image: Image): bool {
        return image.status === Image.Error || (image.status === Image.Ready && !ArtworkImages.hasPicture(image));
    }

    function settle(): void {
        const shown = root.shownImage();
        if (ArtworkImages.hasPicture(shown)) {
            root.imageReady(Qt.size(shown.implicitWidth, shown.implicitHeight));
            root.phase = "success";
        } else if (root.hasFailed(shown)) {
            root.phase = "failure";
        } else {
            root.phase = "empty";
        }
    }

    /// Whether the image was asked for at the box asked for now.
    function hasDecodeSize(image: Image): bool {
        return image.sourceSize.width === root.decodeSize.width && image.sourceSize.height === root.decodeSize.height;
    }

    function load(image: Image): void {
        root.switching = true;
        image.source = "";
        image.sourceSize = root.decodeSize;
        image.source = root.imageSource;
        root.switching = false;
        root.changed(image);
    }

    /// Brings the images in line with the address and box asked for.
    function follow(): void {
        if (!root.completed) {
            return;
        }
        const shown = root.shownImage();
        const spare = root.spareImage();
        if (String(shown.source) !== root.imageSource) {
            spare.source = "";
            root.load(shown);
            return;
        }
        if (root.hasDecodeSize(shown) || root.imageSource === "") {
            spare.source = "";
            return;
        }
        if (shown.status === Image.Loading) {
            return; // it settles first, then this runs again
        }
        if (!ArtworkImages.hasPicture(shown)) {
            spare.source = "";
            root.load(shown);
            return;
        }
        if (String(spare.source) !== root.imageSource || !root.hasDecodeSize(spare)) {
            root.load(spare);
        }
    }

    function changed(image: Image): void {
        if (root.switching) {
            return;
        }
        if (image === root.shownImage()) {
            root.settle();
            if (image.status !== Image.Loading) {
                root.follow();
            }
        } else if (ArtworkImages.hasPicture(image)) {
            const old = root.shownImage();
            root.front = 1 - root.front;
            old.source = "";
            root.settle();
            root.follow();
        } else if (root.hasFailed(image)) {
            image.source = "";
        }
    }

    implicitWidth: root.targetPixelSize.width
    implicitHeight: root.targetPixelSize.height

    onImageSourceChanged: root.follow()
    onDecodeSizeChanged: root.follow()
    Component.onCompleted: {
        root.completed = true;
        root.follow();
    }

    Image {
        id: first
        objectName: root.front === 0 ? "artworkImage.picture" : "artworkImage.spare"
        anchors.fill: parent
        visible: root.front === 0
        cache: root.keepsPictures || root.snapshotSource !== ""
        asynchronous: root.snapshotSource === ""
        fillMode: root.fillMode
        onStatusChanged: root.changed(first)
    }

    Image {
        id: second
        objectName: root.front === 1 ? "artworkImage.picture" : "artworkImage.spare"
        anchors.fill: parent
        visible: root.front === 1
        cache: root.keepsPictures || root.snapshotSource !== ""
        asynchronous: root.snapshotSource === ""
        fillMode: root.fillMode
        onStatusChanged: root.changed(second)
    }
}
