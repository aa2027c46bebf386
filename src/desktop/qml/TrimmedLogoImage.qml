import QtQuick
import Vantrel.Desktop

// A title logo cut to its visible pixels: always asked for at 1200 × 600 pixels in the trimmed
// variant. Without a URL it shows the failure phase; a failed URL is recorded in the shared
// reload center (a cancelled load is not) and its record cleared by a success, before
// `imageReady` and the success phase.
Item {
    id: root

    property string url
    property alias fillMode: picture.fillMode
    property string phase: "empty"
    // The pixel size every logo is asked for at.
    readonly property int pixelWidth: 1200
    readonly property int pixelHeight: 600
    // The center's answer for the URL; read again whenever the center changes.
    readonly property string loadURL: ArtworkImages.failureRevision >= 0 && root.url !== ""
                                     ? ArtworkImages.retryURL(root.url) : ""

    signal imageReady(size size)

    function settle(): void {
        if (root.url === "") {
            root.phase = "failure";
        } else if (ArtworkImages.hasPicture(picture)) {
            root.imageReady(Qt.size(picture.implicitWidth, picture.implicitHeight));
            ArtworkImages.markSucceeded(root.url);
            root.phase = "success";
        } else if (picture.status === Image.Error || picture.status === Image.Ready) {
            // Ready without a picture: the load failed (the artwork provider reports no error).
            if (!ArtworkImages.endedCancelled(picture.source)) {
                ArtworkImages.markFailed(root.url);
                root.phase = "failure";
            }
        } else {
            root.phase = "empty";
        }
    }

    implicitWidth: 1200
    implicitHeight: 600
    onUrlChanged: {
        if (root.url === "")
            root.phase = "failure";
    }
    Component.onCompleted: {
        if (root.url === "")
            root.phase = "failure";
    }

    Image {
        id: picture
        objectName: "trimmedLogoImage.picture"
        anchors.fill: parent
        cache: false
        asynchronous: true
        fillMode: Image.PreserveAspectFit
        sourceSize.width: root.pixelWidth
        sourceSize.height: root.pixelHeight
        source: ArtworkImages.source(root.loadURL, "trimmedLogo", root.loadURL !== root.url)
        onStatusChanged: root.settle()
    }
}
