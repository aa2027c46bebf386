import QtQuick
import Vantrel.Desktop

// One episode row at the host's width, its inputs from the host's properties; its signals are
// counted.
Rectangle {
    id: host
    color: UtilityScreenStyle.pageBackground
    width: 412
    height: 420

    property alias row: episodeRow
    property int played: 0
    property int restarted: 0

    MacEpisodeRow {
        id: episodeRow
        objectName: "host.episodeRow"
        width: host.width
        title: "Episode 3 \u00B7 <b>Pilot</b>"
        overview: "A deterministic fixture episode whose overview runs long enough to wrap and fold after two lines at every width the row is tried at, so its control shows."
        runtime: "52 min"
        resume: "Resume \u00B7 12 min"
        stillPath: "/ui-test-show-still.jpg"
        canPlay: true
        showsRestart: true
        downloadControl: "qrc:/qt/qml/Vantrel/DesktopTests/qml/DownloadControlStub.qml"
        onPlay: host.played += 1
        onRestart: host.restarted += 1
    }
}
