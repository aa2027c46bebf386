pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The downloads list with every section built at once (snapshot runs): the page's top part,
// the sections 12 apart, each at most 1080 wide and centred in a 24 inset, and the 1-high
// bottom marker.
Flickable {
    id: list

    property DownloadsScreen screen: null
    readonly property real columnWidth: Math.max(0, Math.min(1080, list.width - 48))

    objectName: "mac.downloads.list"
    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 48
    boundsBehavior: Flickable.StopAtBounds
    // Shown only while there is something to scroll (never over an empty page).
    ScrollBar.vertical: ScrollBar {
        objectName: "mac.downloads.scrollBar"
        policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    ColumnLayout {
        id: column
        x: (list.width - list.columnWidth) / 2
        y: 24
        width: list.columnWidth
        spacing: 0

        DownloadsPageHeader {
            Layout.fillWidth: true
            Layout.bottomMargin: sections.count > 0 ? 20 : 0
            screen: list.screen
            pageHeight: list.height
        }
        Column {
            Layout.fillWidth: true
            spacing: 12
            Repeater {
                id: sections
                model: list.screen?.sections ?? null
                delegate: DownloadsSection {
                    width: list.columnWidth
                    height: implicitHeight
                    screen: list.screen
                    onDeleteRequested: downloadId => list.screen?.confirmDeleteDownload(downloadId)
                    onDeleteGroupRequested: groupId => list.screen?.confirmDeleteEpisodeGroup(groupId)
                }
            }
        }
        SnapshotCaptureBottomMarker {
            Layout.fillWidth: true
            identifier: "mac.downloads.snapshot.bottom"
            markerHeight: 1
        }
    }
}
