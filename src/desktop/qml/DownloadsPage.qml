import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The downloads page ("mac.downloads.root"), in the library window and alone in an offline
// window, over a `DownloadsScreen`: the summary, the offline banner, messages and the state
// area, then the downloads list (built as it scrolls; every section at once in snapshot runs),
// and the page's refresh for the window's Refresh command (its own button outside the library
// window), unavailable while the list loads. A card's or group's delete asks first, through
// the page's alert. Shown, the page brings the window's folded groups back; hidden, it keeps
// them and the list stops following the catalog.
ScreenPage {
    id: page

    property DownloadsScreen screen
    readonly property bool snapshotMode: MacComponents.snapshotTesting()

    objectName: "mac.downloads.root"
    title: qsTr("Downloads")
    adapter: screen
    background: Rectangle { color: UtilityScreenStyle.pageBackground }

    Connections {
        target: page
        function onShownChanged(): void { page.screen?.pageShown(page.shown); }
    }
    Component.onDestruction: {
        if (page.shown)
            page.screen?.pageShown(false);
    }

    PageRefreshControl {
        id: refresh
        objectName: "mac.downloads.refresh"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        z: 1
        screen: page.screen
        kind: "downloads"
        title: qsTr("Refresh downloads")
        refreshEnabled: !(page.screen?.isLoading ?? false)
    }

    Loader {
        id: body
        objectName: "mac.downloads.body"
        anchors.fill: parent
        anchors.topMargin: refresh.height > 0 ? refresh.height + 8 : 0
        focus: true
        Component.onCompleted: body.setSource(page.snapshotMode ? "DownloadsEagerList.qml" : "DownloadsLazyList.qml",
                                              { screen: page.screen })
    }
}
