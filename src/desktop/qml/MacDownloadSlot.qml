import QtQuick
import Vantrel.Desktop

// The download control's place on a detail page (a movie, a season, an episode row): loads the
// control page `source` names (nothing while it is empty), hands it the inputs below and passes
// its three requests on. The control decides what it shows from them (`DownloadActionView`).
Loader {
    id: slot

    /// The state's raw value ("" for none).
    property string downloadState
    /// The local record's `stage`, `progress` and `lastErrorMessage`; empty without one.
    property var download: ({})
    property bool isBusy: false
    property bool isSeason: false
    property bool canPlayOffline: false

    signal requestDownload()
    signal manage()
    signal playOffline()

    visible: slot.status === Loader.Ready

    Binding {
        target: slot.item
        property: "downloadState"
        value: slot.downloadState
        when: slot.item !== null
    }
    Binding {
        target: slot.item
        property: "download"
        value: slot.download
        when: slot.item !== null
    }
    Binding {
        target: slot.item
        property: "isBusy"
        value: slot.isBusy
        when: slot.item !== null
    }
    Binding {
        target: slot.item
        property: "isSeason"
        value: slot.isSeason
        when: slot.item !== null
    }
    Binding {
        target: slot.item
        property: "canPlayOffline"
        value: slot.canPlayOffline
        when: slot.item !== null
    }
    Connections {
        target: slot.item
        ignoreUnknownSignals: true
        function onRequestDownload(): void { slot.requestDownload(); }
        function onManage(): void { slot.manage(); }
        function onPlayOffline(): void { slot.playOffline(); }
    }
}
