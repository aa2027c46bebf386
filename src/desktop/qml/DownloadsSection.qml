import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// One entry of the downloads list, drawn from its section row: a single download's card, or
// an episode group with its own rows.
Item {
    id: section

    required property string itemId
    required property bool isGroup
    required property string title
    required property string countText
    required property bool collapsed
    required property var card
    property DownloadsScreen screen: null

    signal deleteRequested(string downloadId)
    signal deleteGroupRequested(string groupId)

    /// The lazy list keeps cards scrolled out of view for the sections scrolled in.
    ListView.onPooled: row.release()

    implicitWidth: section.isGroup ? group.implicitWidth : row.implicitWidth
    implicitHeight: section.isGroup ? group.implicitHeight : row.implicitHeight

    DownloadRow {
        id: row
        width: section.width
        visible: !section.isGroup
        card: section.isGroup ? ({}) : section.card
        screen: section.screen
        onDeleteRequested: downloadId => section.deleteRequested(downloadId)
    }
    DownloadEpisodeGroup {
        id: group
        width: section.width
        visible: section.isGroup
        groupId: section.isGroup ? section.itemId : ""
        title: section.title
        countText: section.countText
        collapsed: section.collapsed
        screen: section.isGroup ? section.screen : null
        onDeleteRequested: downloadId => section.deleteRequested(downloadId)
        onDeleteGroupRequested: groupId => section.deleteGroupRequested(groupId)
    }
}
