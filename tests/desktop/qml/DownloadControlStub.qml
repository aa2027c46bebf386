import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Stands in for the download control in the detail pages' slots: shows its inputs and offers
// its three requests as buttons.
RowLayout {
    id: control
    objectName: "stub.downloadControl"

    property string downloadState
    property var download: ({})
    property bool isBusy: false
    property bool isSeason: false
    property bool canPlayOffline: false

    signal requestDownload()
    signal manage()
    signal playOffline()

    Button {
        objectName: "stub.download.request"
        text: "Download " + (control.downloadState === "" ? "-" : control.downloadState) + (control.isBusy ? " (busy)" : "")
        onClicked: control.requestDownload()
    }
    Button {
        objectName: "stub.download.manage"
        text: "Manage"
        onClicked: control.manage()
    }
    Button {
        objectName: "stub.download.offline"
        text: "Play Offline"
        enabled: control.canPlayOffline
        onClicked: control.playOffline()
    }
}
