import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The download control of the detail pages (a movie, a season, an episode row): one primary
// button for the state of the item's download (Download, Retry, Play Offline, or a disabled
// button naming the work under way), a 120-wide bar while work is under way (indeterminate
// without a known progress), "Downloads" to the downloads page once there is a state or a
// record, then the status line (stage and percentage) and the failure text of a failed
// download. The three controls stand in a row when it fits, else in a column. It decides
// nothing: each press is one of the page's three requests.
ColumnLayout {
    id: control

    /// The state's raw value ("" when the item was never downloaded or requested).
    property string downloadState
    /// The local record's `stage`, `progress` and `lastErrorMessage`; empty without one.
    property var download: ({})
    property bool isBusy: false
    property bool isSeason: false
    property bool canPlayOffline: false
    /// The page answers `playOffline`.
    property bool hasPlayOfflineHandler: true
    readonly property alias presentation: shown

    signal requestDownload()
    signal manage()
    signal playOffline()

    function activate(): void {
        switch (shown.activation) {
        case "request":
            control.requestDownload();
            break;
        case "manage":
            control.manage();
            break;
        case "playOffline":
            control.playOffline();
            break;
        default:
            break;
        }
    }

    objectName: "mac.downloadControl"
    spacing: 6

    DownloadActionControl {
        id: shown
        downloadState: control.downloadState
        download: control.download ?? {}
        isBusy: control.isBusy
        isSeason: control.isSeason
        canPlayOffline: control.canPlayOffline
        hasPlayOfflineHandler: control.hasPlayOfflineHandler
    }

    MacFirstFittingLayout {
        id: controls
        Layout.fillWidth: true
        // Asks for the width of one row, so a page that has room gives the control a row.
        Layout.preferredWidth: controls.oneLineWidth
        spacing: 10

        MacSymbolButton {
            objectName: "mac.downloadControl.primary"
            text: shown.title
            symbol: shown.symbol
            enabled: shown.primaryEnabled
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: control.activate()
        }
        ProgressBar {
            objectName: "mac.downloadControl.progress"
            visible: shown.showsProgress
            indeterminate: shown.progress === null || shown.progress === undefined
            from: 0
            to: 1
            value: indeterminate ? 0 : shown.progress
            implicitWidth: indeterminate ? 60 : 120
            Layout.preferredWidth: implicitWidth
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
        }
        MacSymbolButton {
            objectName: "mac.downloadControl.manage"
            visible: shown.showsManage
            text: qsTr("Downloads")
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: control.manage()
        }
    }
    Label {
        objectName: "mac.downloadControl.status"
        visible: shown.statusLine !== null && shown.statusLine !== undefined
        Layout.fillWidth: true
        text: visible ? shown.statusLine : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: SecondaryStyle.color
    }
    Label {
        objectName: "mac.downloadControl.failure"
        visible: shown.failureText !== null && shown.failureText !== undefined
        Layout.fillWidth: true
        text: visible ? shown.failureText : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: UtilityScreenStyle.systemColor("red")
    }
}
