pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One show of the missing-episodes report: the 80-wide library poster beside the title and "View
// title in Vantrel", then one section per season (ascending, "Season N") listing its missing
// episodes by number ("S1 · E2" over the episode's title), each opening the episode's page. The
// page shows the show the console handed it and loads nothing.
MacAdminPage {
    id: page

    property AdminMissingShowScreen screen

    adapter: page.screen
    title: qsTr("Missing Episodes")
    identifier: "mac.admin.missingShow"

    RowLayout {
        objectName: "mac.admin.missingShow.header"
        Layout.fillWidth: true
        spacing: 18
        MacAdminPosterView {
            Layout.alignment: Qt.AlignTop
            sourceKind: "libraryShow"
            sourceId: page.screen ? page.screen.showID : ""
            posterWidth: 80
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 12
            Label {
                objectName: "mac.admin.missingShow.title"
                Layout.fillWidth: true
                text: page.screen && page.screen.showTitle !== null && page.screen.showTitle !== undefined
                      ? page.screen.showTitle : qsTr("Untitled Show")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 22
                font.bold: true
            }
            Button {
                objectName: "mac.admin.missingShow.openTitle"
                text: qsTr("View title in Vantrel")
                onClicked: page.screen.openTitle()
            }
        }
    }

    Repeater {
        model: page.screen ? page.screen.seasons : []
        delegate: ColumnLayout {
            id: section
            required property var modelData
            objectName: "mac.admin.missingShow.season." + section.modelData.season
            Layout.fillWidth: true
            spacing: 4
            Label {
                text: qsTr("Season %1").arg(section.modelData.season)
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Repeater {
                model: section.modelData.episodes
                delegate: MacAdminNavigationRow {
                    id: episodeRow
                    required property var modelData
                    objectName: "mac.admin.missingShow.episode." + episodeRow.modelData.id
                    Layout.fillWidth: true
                    title: episodeRow.modelData.label
                    subtitle: episodeRow.modelData.subtitle !== null && episodeRow.modelData.subtitle !== undefined
                              ? episodeRow.modelData.subtitle : ""
                    onClicked: page.screen.select(episodeRow.modelData.id)
                }
            }
        }
    }
}
