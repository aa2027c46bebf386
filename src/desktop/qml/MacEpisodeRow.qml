import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One episode of the show page: the still (16 : 9) beside the information from 412 wide, above
// it below that (`EpisodeRowLayout`). The information, 8 apart: the numbered title (wrapping,
// never cut), the overview folded to two lines, the runtime, the resume point (the system blue
// in a dark palette, the accent blue in a light one), Play with Restart beside a resume point
// or "Unavailable" when it cannot play, and the episode's download control. The row decides
// nothing: each button sends its signal, and the page has already decided every input. Texts
// are shown as plain text. A row handed another episode (`episodeKey`) folds its overview
// again: the page reuses rows when the season changes.
//
// The download control slot loads `downloadControl` (nothing while it is empty) and gives it
// `downloadState`, the record, `isBusy` and `canPlayOffline`; its `requestDownload()`,
// `manage()` and `playOffline()` become `download()`, `manage()` and `play()`.
EpisodeRowLayout {
    id: row

    /// The episode the row shows; the overview folds when it changes.
    property string episodeKey
    property string title
    /// Null (or undefined) without an overview; an empty one is shown empty.
    property var overview: null
    /// Empty for none.
    property string runtime
    /// Empty for none.
    property string resume
    property string stillPath
    property bool canPlay: false
    property bool showsRestart: false
    property string downloadState
    /// The episode's local download record (stage, progress, last error); empty without one.
    property var downloadRecord: ({})
    property bool isDownloadBusy: false
    property bool canPlayOffline: false
    property url downloadControl

    signal play()
    signal restart()
    signal download()
    signal manage()

    Layout.fillWidth: true
    onEpisodeKeyChanged: episodeOverview.isExpanded = false

    MacArtworkView {
        objectName: "macEpisode.still"
        path: row.stillPath
        aspectRatio: 16 / 9
        radius: 8
    }

    ColumnLayout {
        id: information
        objectName: "macEpisode.information"
        spacing: 8

        Label {
            objectName: "macEpisode.title"
            text: row.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.weight: Font.DemiBold
            Layout.fillWidth: true
        }
        MacDetailOverview {
            id: episodeOverview
            objectName: "macEpisode.overview"
            visible: row.overview !== null && row.overview !== undefined
            text: row.overview ?? ""
            collapsedLineLimit: 2
            color: SecondaryStyle.color
        }
        Label {
            objectName: "macEpisode.runtime"
            visible: row.runtime !== ""
            text: row.runtime
            textFormat: Text.PlainText
            font.pixelSize: 11
        }
        Label {
            objectName: "macEpisode.resume"
            visible: row.resume !== ""
            text: row.resume
            textFormat: Text.PlainText
            color: UtilityScreenStyle.isDarkScheme ? UtilityScreenStyle.systemColor("blue") : UtilityScreenStyle.accentBlue
        }
        RowLayout {
            spacing: 8
            MacSymbolButton {
                objectName: "macEpisode.play"
                text: qsTr("Play")
                symbol: "play.fill"
                enabled: row.canPlay
                onClicked: row.play()
            }
            MacSymbolButton {
                objectName: "macEpisode.restart"
                text: qsTr("Restart")
                visible: row.showsRestart
                enabled: row.canPlay
                onClicked: row.restart()
            }
            Label {
                objectName: "macEpisode.unavailable"
                visible: !row.canPlay
                text: qsTr("Unavailable")
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
        }
        MacDownloadSlot {
            objectName: "macEpisode.download"
            source: row.downloadControl
            downloadState: row.downloadState
            download: row.downloadRecord
            isBusy: row.isDownloadBusy
            canPlayOffline: row.canPlayOffline
            // A control wider than the information never widens the texts above it.
            Layout.minimumWidth: 0
            Layout.maximumWidth: information.width
            onRequestDownload: row.download()
            onManage: row.manage()
            onPlayOffline: row.play()
        }
    }
}
