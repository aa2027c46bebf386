import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One episode of a show's insights, in season order: the season's heading before its first
// episode, then the row leading to the episode's insights.
ColumnLayout {
    id: episode

    required property string itemId
    required property string seasonTitle
    required property string title
    required property string subtitle

    signal selected(string itemId)

    spacing: 6

    Label {
        objectName: "mac.admin.analytics.show.season." + episode.itemId
        Layout.fillWidth: true
        Layout.topMargin: 6
        visible: episode.seasonTitle !== ""
        text: episode.seasonTitle
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: episode.seasonTitle
    }
    MacAdminNavigationRow {
        objectName: "mac.admin.analytics.show.episode." + episode.itemId
        title: episode.title
        subtitle: episode.subtitle
        onClicked: episode.selected(episode.itemId)
    }
}
