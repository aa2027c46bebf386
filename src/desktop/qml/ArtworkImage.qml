import QtQuick
import Vantrel.Desktop

// A poster, backdrop, portrait or channel logo through the artwork pipeline. Shown cropped
// (`Image.PreserveAspectCrop`) it is decoded to cover the size it is drawn at, shown whole
// (`Image.PreserveAspectFit`, the default) to fit inside it, in the window's pixels, that size
// rounded up a step (`ArtworkImages.drawnPixelSize`) and never beyond the pixel size the caller
// states (`targetPixelSize`); other fill modes decode at `targetPixelSize`. `phase` is "empty"
// while there is nothing to show or a load runs, "success" once the picture is shown, "failure"
// when the load failed; callers draw their placeholder and failure views from it. Qt's pixmap
// cache keeps no second copy of a loaded picture (`cache: false`; the pipeline keeps its own).
// In snapshot runs a local stand-in shows at once, decoded once per file and size through Qt's
// pixmap cache, so a page of rows on the same stand-in never decodes it again per row.
Item {
    id: root

    property string url
    required property size targetPixelSize
    property alias fillMode: picture.fillMode
    property string phase: "empty"
    readonly property string snapshotSource: ArtworkImages.snapshotSource(root.url)
    readonly property string scaling: picture.fillMode === Image.PreserveAspectCrop ? "cover"
                                      : picture.fillMode === Image.PreserveAspectFit ? "fit" : ""
    /// The pixel box the picture is decoded against.
    readonly property size decodeSize: root.scaling === "" || root.snapshotSource !== ""
                                       ? Qt.size(Math.max(1, Math.ceil(root.targetPixelSize.width)),
                                                 Math.max(1, Math.ceil(root.targetPixelSize.height)))
                                       : ArtworkImages.drawnPixelSize(root.targetPixelSize, Qt.size(root.width, root.height),
                                                                      Screen.devicePixelRatio)

    signal imageReady(size size)

    function settle(): void {
        if (picture.status === Image.Ready) {
            root.imageReady(Qt.size(picture.implicitWidth, picture.implicitHeight));
            root.phase = "success";
        } else if (picture.status === Image.Error) {
            root.phase = "failure";
        } else {
            root.phase = "empty";
        }
    }

    implicitWidth: root.targetPixelSize.width
    implicitHeight: root.targetPixelSize.height

    Image {
        id: picture
        objectName: "artworkImage.picture"
        anchors.fill: parent
        cache: root.snapshotSource !== ""
        asynchronous: root.snapshotSource === ""
        fillMode: Image.PreserveAspectFit
        sourceSize.width: root.decodeSize.width
        sourceSize.height: root.decodeSize.height
        source: root.snapshotSource !== "" ? root.snapshotSource : ArtworkImages.source(root.url, "standard", false, root.scaling)
        onStatusChanged: root.settle()
    }
}
