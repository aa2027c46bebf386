pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Vantrel.Desktop

// The control bar: the title, the skip buttons (media that is not live), the audio, subtitles,
// speed and quality menus, the next-episode button and the statistics button with its panel.
// From 800 of width inside its insets all stand in one row; below that the title has a line of
// its own and the menus gather under "Playback options". Every mark and every presence follows
// the coordinator's published values; the bar keeps no state of its own.
Rectangle {
    id: bar
    required property MacPlaybackWindowScreen screen
    readonly property bool wide: width - 32 >= 800
    /// The picture's own controls: their height and their margin above the bar, with a gap.
    readonly property real pictureControlsReserve: 16 + 52 + 8

    objectName: "mac.playback.controls"
    color: "#f21c1c1f"
    implicitHeight: grid.implicitHeight + 20

    GridLayout {
        id: grid
        objectName: bar.wide ? "mac.playback.controls.wide" : "mac.playback.controls.narrow"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        columnSpacing: 14
        rowSpacing: 10

        Label {
            objectName: "mac.playback.title"
            Layout.row: 0
            Layout.column: 0
            Layout.columnSpan: bar.wide ? 1 : 4
            Layout.fillWidth: true
            Layout.minimumWidth: 100
            text: bar.screen.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "white"
            font.bold: true
            font.pixelSize: 15
        }
        Item {
            Layout.row: bar.wide ? 0 : 1
            Layout.column: bar.wide ? 1 : 1
            Layout.minimumWidth: 12
            Layout.fillWidth: !bar.wide
        }
        MacPlaybackTransportView {
            Layout.row: bar.wide ? 0 : 1
            Layout.column: bar.wide ? 2 : 0
            visible: bar.screen.showsTransport
            screen: bar.screen
        }
        MacPlaybackMenuButton {
            objectName: "mac.playback.audio"
            Layout.row: 0
            Layout.column: 3
            visible: bar.wide && bar.screen.audioRows.length > 0
            text: qsTr("Audio")
            toolTipText: text
            iconName: "speaker.wave.2"
            rows: bar.screen.audioRows
            rowPrefix: "mac.playback.audio"
            onChosen: id => bar.screen.chooseAudio(id)
        }
        MacPlaybackMenuButton {
            objectName: "mac.playback.subtitles"
            Layout.row: 0
            Layout.column: 4
            visible: bar.wide && bar.screen.subtitleRows.length > 0
            text: qsTr("Subtitles")
            toolTipText: text
            iconName: "captions.bubble"
            rows: bar.screen.subtitleRows
            rowPrefix: "mac.playback.subtitles"
            onChosen: id => bar.screen.chooseSubtitle(id)
        }
        MacPlaybackMenuButton {
            objectName: "mac.playback.speed"
            Layout.row: 0
            Layout.column: 5
            visible: bar.wide && bar.screen.speedRows.length > 0
            text: qsTr("Playback Speed")
            toolTipText: text
            iconName: "speedometer"
            rows: bar.screen.speedRows
            rowPrefix: "mac.playback.speed"
            onChosen: id => bar.screen.chooseSpeed(id)
        }
        MacPlaybackMenuButton {
            objectName: "mac.playback.quality"
            Layout.row: 0
            Layout.column: 6
            visible: bar.wide && bar.screen.qualityMenu !== "none"
            text: qsTr("Video Quality")
            toolTipText: bar.screen.qualityMenu === "cap"
                         ? qsTr("Limits the maximum video resolution. Playback may adapt to a lower quality.") : ""
            iconName: bar.screen.qualitySymbol
            rows: bar.screen.qualityRows
            rowPrefix: "mac.playback.quality"
            onChosen: id => bar.screen.chooseQuality(id)
        }
        Button {
            objectName: bar.wide ? "mac.playback.nextEpisode" : ""
            Layout.row: 0
            Layout.column: 7
            visible: bar.wide && bar.screen.showsNextEpisode
            text: qsTr("Next Episode")
            onClicked: bar.screen.nextEpisode()
        }
        MacPlaybackMenuButton {
            id: optionsButton
            objectName: "mac.playback.options"
            Layout.row: 1
            Layout.column: 2
            visible: !bar.wide
            text: qsTr("Playback options")
            iconName: "ellipsis.circle"
            menuShown: options.visible
            onClicked: options.open()

            MacFittingMenu {
                id: options
                objectName: "mac.playback.options.menu"
                // As wide as its widest entry, its right edge on the button's. Above the button by
                // its size as shown: entries that came while it was closed (the tracks and the next
                // episode come once the title is loaded) count too. Its size when asked for at the
                // click was the one it had when last shown, and it covered the button.
                x: optionsButton.width - options.width
                y: -options.height - 4
                // The submenus it holds, by key: a new mark or title leaves the submenus as they
                // are (made anew, the one a choice was made in went while it handled the choice,
                // and "Playback options" stayed open).
                readonly property string present: ((bar.screen.audioRows.length > 0 ? "audio " : "")
                                                    + (bar.screen.subtitleRows.length > 0 ? "subtitles " : "")
                                                    + (bar.screen.speedRows.length > 0 ? "speed " : "")
                                                    + (bar.screen.qualityMenu !== "none" ? "quality " : "")).trim()

                /// What the submenu of `key` shows and does.
                function kindOf(key: string): var {
                    switch (key) {
                    case "audio":
                        return {title: qsTr("Audio"), rows: bar.screen.audioRows, choose: id => bar.screen.chooseAudio(id)};
                    case "subtitles":
                        return {title: qsTr("Subtitles"), rows: bar.screen.subtitleRows, choose: id => bar.screen.chooseSubtitle(id)};
                    case "speed":
                        return {title: qsTr("Playback Speed"), rows: bar.screen.speedRows, choose: id => bar.screen.chooseSpeed(id)};
                    default:
                        return {title: qsTr("Video Quality"), rows: bar.screen.qualityRows, choose: id => bar.screen.chooseQuality(id)};
                    }
                }

                Instantiator {
                    model: options.present === "" ? [] : options.present.split(" ")
                    delegate: MacPlaybackChoiceMenu {
                        id: submenu
                        required property string modelData
                        objectName: "mac.playback." + submenu.modelData + ".menu"
                        window: bar.Window.window
                        readonly property var kind: options.kindOf(submenu.modelData)
                        title: submenu.kind.title
                        rows: submenu.kind.rows
                        rowPrefix: "mac.playback." + submenu.modelData
                        onChosen: id => submenu.kind.choose(id)
                    }
                    onObjectAdded: (index, object) => options.insertMenu(index, object as Menu)
                    onObjectRemoved: (index, object) => options.removeMenu(object as Menu)
                }
                MenuItem {
                    id: statisticsEntry
                    objectName: "mac.playback.options.statistics"
                    text: qsTr("Playback Statistics")
                    checkable: true
                    checked: bar.screen.showsStatistics
                    onTriggered: bar.screen.showsStatistics = !bar.screen.showsStatistics
                }
                // In the menu only while there is a next episode.
                OptionalMenuItem {
                    menu: options
                    follows: statisticsEntry
                    shown: bar.screen.showsNextEpisode
                    MenuItem {
                        objectName: bar.wide ? "" : "mac.playback.nextEpisode"
                        text: qsTr("Next Episode")
                        onTriggered: bar.screen.nextEpisode()
                    }
                }
            }
        }
        MacPlaybackMenuButton {
            id: statisticsButton
            objectName: "mac.playback.statisticsButton"
            Layout.row: bar.wide ? 0 : 1
            Layout.column: bar.wide ? 8 : 3
            text: qsTr("Playback Statistics")
            iconName: "chart.bar"
            onClicked: bar.screen.showsStatistics = !bar.screen.showsStatistics

            // Above the picture's own controls, which float over the picture's lower part.
            MacPlaybackStatisticsView {
                readonly property real below: grid.y + statisticsButton.y + bar.pictureControlsReserve
                screen: bar.screen
                heightLimit: (bar.Window.window ? bar.Window.window.height : 700) - bar.height - bar.pictureControlsReserve - 12
                x: Math.min(0, statisticsButton.width - width)
                y: -height - below
            }
        }
    }
}
