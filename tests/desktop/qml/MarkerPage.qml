import QtQuick
import Vantrel.Desktop

Column {
    width: 300 // the harness sizes the page to its 480-wide window
    SnapshotCaptureBottomMarker { identifier: "capture.bottom.proposed"; width: parent.width; markerHeight: 0.25 }
    SnapshotCaptureBottomMarker { identifier: "capture.bottom.own"; markerHeight: 12 }
    SnapshotCaptureBottomMarker { identifier: "capture.bottom.nan"; markerHeight: NaN }
}
