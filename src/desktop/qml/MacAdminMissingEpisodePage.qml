pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One missing episode: its title and show, "No longer in the missing episode report" once a
// loaded report lists it under its show no more, the air date, the recovery line in its tone's
// colour, the lookup notice, "Refresh recovery status" (disabled while the model refreshes), the
// matching and possibly related jobs (each opening its job), the media counts, the identifiers
// (closed at first, selectable) and the technical details. Server texts are plain.
MacAdminPage {
    id: page

    property AdminMissingEpisodeScreen screen
    property bool identifiersExpanded: false

    function present(value: var): bool {
        return value !== null && value !== undefined;
    }

    adapter: page.screen
    title: qsTr("Episode")
    identifier: "mac.admin.missingEpisode"

    component JobRow: MacAdminNavigationRow {
        id: jobRow
        required property var modelData
        objectName: "mac.admin.missingEpisode.job." + jobRow.modelData.id
        Layout.fillWidth: true
        title: page.present(jobRow.modelData.title) ? jobRow.modelData.title : qsTr("Download")
        onClicked: page.screen.openDownload(jobRow.modelData.id)
    }

    Label {
        objectName: "mac.admin.missingEpisode.title"
        Layout.fillWidth: true
        text: page.screen && page.present(page.screen.episodeTitle) ? page.screen.episodeTitle : qsTr("Untitled")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 22
        font.bold: true
    }
    Label {
        objectName: "mac.admin.missingEpisode.show"
        Layout.fillWidth: true
        text: page.screen && page.present(page.screen.showTitle) ? page.screen.showTitle : qsTr("Untitled Show")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 15
        font.weight: Font.DemiBold
    }
    RowLayout {
        objectName: "mac.admin.missingEpisode.noLongerReported"
        visible: page.screen ? page.screen.noLongerReported : false
        spacing: 6
        SymbolIcon {
            name: "checkmark.circle"
            size: 16
            color: page.palette.windowText
        }
        Label { text: qsTr("No longer in the missing episode report") }
    }
    MacAdminLabeledRow {
        objectName: "mac.admin.missingEpisode.airDate"
        visible: page.screen ? page.present(page.screen.airDate) : false
        label: qsTr("Air date")
        value: visible ? page.screen.airDate : ""
    }
    RowLayout {
        id: recovery
        objectName: "mac.admin.missingEpisode.recovery"
        readonly property string tone: page.screen ? page.screen.recoveryColor : "secondary"
        readonly property color tint: recovery.tone === "blue" ? UtilityScreenStyle.accentBlue
                                     : recovery.tone === "orange" ? "#c45a00" : Qt.rgba(page.palette.windowText.r, page.palette.windowText.g, page.palette.windowText.b, 0.6)
        Layout.fillWidth: true
        spacing: 6
        SymbolIcon {
            name: page.screen ? page.screen.recoverySymbol : ""
            size: 16
            color: recovery.tint
        }
        Label {
            objectName: "mac.admin.missingEpisode.recoveryText"
            Layout.fillWidth: true
            text: page.screen ? page.screen.recoveryText : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: recovery.tint
        }
    }
    Label {
        objectName: "mac.admin.missingEpisode.lookupNotice"
        Layout.fillWidth: true
        visible: page.screen ? page.screen.lookupIncomplete : false
        text: qsTr("Some recovery information is unavailable. Known matches are shown below.")
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "mac.admin.missingEpisode.refresh"
        text: qsTr("Refresh recovery status")
        enabled: page.screen ? !page.screen.isRefreshing : false
        onClicked: page.screen.refresh()
    }
    MacAdminCard {
        objectName: "mac.admin.missingEpisode.matching"
        visible: page.screen ? page.screen.matchingDownloads.length > 0 : false
        title: qsTr("Matching downloads")
        Repeater {
            model: page.screen ? page.screen.matchingDownloads : []
            delegate: JobRow {}
        }
    }
    MacAdminCard {
        objectName: "mac.admin.missingEpisode.possible"
        visible: page.screen ? page.screen.possibleDownloads.length > 0 : false
        title: qsTr("Possible related work")
        Label {
            Layout.fillWidth: true
            text: qsTr("These jobs match the show, but their episode scope is unavailable. They are not confirmed recovery for this episode.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
        Repeater {
            model: page.screen ? page.screen.possibleDownloads : []
            delegate: JobRow {}
        }
    }
    MacAdminCard {
        objectName: "mac.admin.missingEpisode.media"
        title: qsTr("Media diagnostics")
        MacAdminLabeledRow {
            objectName: "mac.admin.missingEpisode.videoVariants"
            label: qsTr("Video variants")
            value: page.screen ? page.screen.videoVariants : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.missingEpisode.audioTracks"
            label: qsTr("Audio tracks")
            value: page.screen ? page.screen.audioTracks : ""
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        AbstractButton {
            id: identifiersToggle
            objectName: "mac.admin.missingEpisode.identifiersToggle"
            Layout.fillWidth: true
            focusPolicy: Qt.StrongFocus
            text: qsTr("Identifiers")
            Accessible.role: Accessible.Button
            Accessible.name: identifiersToggle.text
            Keys.onReturnPressed: identifiersToggle.clicked()
            Keys.onEnterPressed: identifiersToggle.clicked()
            onClicked: page.identifiersExpanded = !page.identifiersExpanded
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    name: page.identifiersExpanded ? "chevron.down" : "chevron.right"
                    size: 12
                    color: identifiersToggle.palette.windowText
                }
                Label {
                    text: identifiersToggle.text
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillWidth: true }
            }
            background: Rectangle {
                color: "transparent"
                border.width: identifiersToggle.visualFocus ? 2 : 0
                border.color: identifiersToggle.palette.highlight
                radius: 4
            }
        }
        ColumnLayout {
            objectName: "mac.admin.missingEpisode.identifiers"
            visible: page.identifiersExpanded
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: qsTr("Episode ID")
                color: SecondaryStyle.color
            }
            TextEdit {
                objectName: "mac.admin.missingEpisode.episodeID"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: page.screen ? page.screen.episodeID : ""
                color: page.palette.windowText
            }
            Label {
                visible: page.screen ? page.present(page.screen.tmdbEpisodeID) : false
                text: qsTr("TMDB Episode ID")
                color: SecondaryStyle.color
            }
            TextEdit {
                objectName: "mac.admin.missingEpisode.tmdbEpisodeID"
                visible: page.screen ? page.present(page.screen.tmdbEpisodeID) : false
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: visible ? page.screen.tmdbEpisodeID : ""
                color: page.palette.windowText
            }
        }
    }
    MacAdminDiagnosticsView {
        objectName: "mac.admin.missingEpisode.diagnostics"
        value: page.screen ? page.screen.diagnostics : ""
    }
}
