import QtQuick
import Vantrel.Desktop

// A console poster: a title's picture in portrait 2 : 3 at `posterWidth` (at least 1; the height
// is 1.5 times it), rounded 7, through the shared artwork view. A known `posterPath` that is not
// blank wins; else the source (`sourceKind`, `sourceId`) is resolved through the shared poster
// loader, while the poster is shown and the application is active. The picture is decoded at the
// size it is drawn in the window's pixels, not at the standard poster size. Decorative.
Item {
    id: poster

    property string sourceKind
    property string sourceId
    property string posterPath
    property real posterWidth: 44
    /// Snapshot runs: paths by source ("tmdbMovie:603").
    property var fixturePaths: ({})
    readonly property string displayedPath: load.displayedPath
    readonly property bool loading: load.loading
    property color cornerColor: UtilityScreenStyle.pageBackground

    implicitWidth: AdminConsole.posterWidth(poster.posterWidth)
    implicitHeight: poster.implicitWidth * 1.5
    Accessible.ignored: true

    AdminPosterLoad {
        id: load
        item: poster
        sourceKind: poster.sourceKind
        sourceId: poster.sourceId
        posterPath: poster.posterPath
        active: poster.visible
        fixturePaths: poster.fixturePaths
    }

    MacArtworkView {
        objectName: "mac.admin.poster.artwork"
        anchors.fill: parent
        path: load.displayedPath
        aspectRatio: 2 / 3
        pixelSize: AdminConsole.posterPixelSize(poster.posterWidth, Screen.devicePixelRatio)
        radius: 7
        cornerColor: poster.cornerColor
    }
}
