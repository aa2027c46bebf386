pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The downloads list as it builds its sections while they come into view: the page's top part
// above the list, then the sections 12 apart, each at most 1080 wide and centred in a 24 inset,
// and 24 below the last. (A list header or footer would be a component the view creates outside
// this file's context, which Qt 6.4 refuses for bound components: the top part stands above the
// list and the space below is the list's bottom margin.)
Item {
    id: body

    property DownloadsScreen screen: null
    readonly property real columnWidth: Math.max(0, Math.min(1080, body.width - 48))

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DownloadsPageHeader {
            Layout.fillWidth: false
            Layout.preferredWidth: body.columnWidth
            Layout.maximumWidth: body.columnWidth
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            Layout.bottomMargin: list.count > 0 ? 20 : 24
            screen: body.screen
            pageHeight: body.height
        }

        ListView {
            id: list
            objectName: "mac.downloads.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            bottomMargin: 24
            keyNavigationEnabled: false
            // Sections scrolled out are kept for those scrolled in (their values come from the
            // section row; a card holds no state but its menu and selection, which it drops):
            // making each card anew was four fifths of a scroll step's time.
            reuseItems: true
            // Shown only while there is something to scroll (never over an empty page).
            ScrollBar.vertical: ScrollBar {
                objectName: "mac.downloads.scrollBar"
                policy: list.count > 0 && list.contentHeight + list.bottomMargin > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            model: body.screen?.sections ?? null
            delegate: DownloadsSection {
                x: (list.width - body.columnWidth) / 2
                width: body.columnWidth
                height: implicitHeight
                screen: body.screen
                onDeleteRequested: downloadId => body.screen?.confirmDeleteDownload(downloadId)
                onDeleteGroupRequested: groupId => body.screen?.confirmDeleteEpisodeGroup(groupId)
            }
        }
    }
}
