pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The download selection sheet, a page of the presenter's modal sheet: "Choose Streams" with
// the title (selectable, plain text), one video quality (radio rows), the audio tracks (up to
// three) and the subtitles (check boxes), the model's validation message, the counts and the
// estimated size, then "Cancel" (also Escape) and "Start Download" (also Return, only while a
// download can start). Every click sends the model's action for that option; the boxes show
// what the model holds and never toggle themselves. The sheet answers once; the presenter
// closes it.
FocusScope {
    id: sheet

    property string title
    property DownloadSelectionScreen screen: null

    function start(): void {
        if (sheet.screen && sheet.screen.canStartDownload)
            sheet.screen.submit();
    }

    objectName: "mac.downloadSelection.root"
    // Not a page base: the sheet keeps its adapter until it is destroyed itself.
    onScreenChanged: if (sheet.screen) sheet.screen.attach(sheet)
    Component.onCompleted: if (sheet.screen) sheet.screen.attach(sheet)
    implicitWidth: 560
    implicitHeight: 640
    focus: true
    Keys.onEscapePressed: sheet.screen?.cancel()
    Keys.onReturnPressed: sheet.start()
    Keys.onEnterPressed: sheet.start()

    Rectangle {
        anchors.fill: parent
        color: UtilityScreenStyle.pageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 6
            Label {
                text: qsTr("Choose Streams")
                font.pixelSize: 20
                font.bold: true
            }
            TextEdit {
                objectName: "mac.downloadSelection.title"
                Layout.fillWidth: true
                text: sheet.screen?.title ?? sheet.title
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                wrapMode: TextEdit.Wrap
                font.pixelSize: 15
                font.bold: true
                color: sheet.palette.windowText
                selectionColor: sheet.palette.highlight
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: UtilityScreenStyle.borderColor
        }

        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                x: 24
                width: scroll.availableWidth - 48
                spacing: 20

                Item { Layout.preferredHeight: 4 }

                GroupBox {
                    objectName: "mac.downloadSelection.videoGroup"
                    title: qsTr("Video Quality")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        Label {
                            objectName: "mac.downloadSelection.noVideo"
                            visible: (sheet.screen?.videoOptions.length ?? 0) === 0
                            text: qsTr("No video options available")
                            color: SecondaryStyle.color
                        }
                        Repeater {
                            model: sheet.screen?.videoOptions ?? []
                            delegate: RowLayout {
                                id: videoRow
                                required property var modelData
                                readonly property bool chosen: videoRow.modelData.id === (sheet.screen?.selectedVideoOptionID ?? "")
                                Layout.fillWidth: true
                                spacing: 8
                                AbstractButton {
                                    id: videoButton
                                    objectName: "mac.downloadSelection.video." + videoRow.modelData.id
                                    focusPolicy: Qt.StrongFocus
                                    text: videoRow.modelData.label
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: videoRow.modelData.label
                                    Accessible.checkable: true
                                    Accessible.checked: videoRow.chosen
                                    Keys.onSpacePressed: videoButton.clicked()
                                    onClicked: sheet.screen?.selectVideo(videoRow.modelData.id)
                                    Layout.alignment: Qt.AlignTop
                                    contentItem: RowLayout {
                                        spacing: 8
                                        SymbolIcon {
                                            name: videoRow.chosen ? "largecircle.fill.circle" : "circle"
                                            size: 16
                                            color: videoRow.chosen ? videoButton.palette.highlight : videoButton.palette.windowText
                                            Layout.preferredWidth: 16
                                            Layout.preferredHeight: 16
                                        }
                                        Label {
                                            text: videoRow.modelData.label
                                            textFormat: Text.PlainText
                                        }
                                    }
                                    background: Rectangle {
                                        color: "transparent"
                                        radius: 4
                                        border.width: videoButton.visualFocus ? 2 : 0
                                        border.color: videoButton.palette.highlight
                                    }
                                }
                                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                                ColumnLayout {
                                    spacing: 4
                                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                                    Label {
                                        objectName: "mac.downloadSelection.videoDetail." + videoRow.modelData.id
                                        Layout.alignment: Qt.AlignRight
                                        text: videoRow.modelData.detail
                                        textFormat: Text.PlainText
                                        color: SecondaryStyle.color
                                    }
                                    Label {
                                        objectName: "mac.downloadSelection.videoSize." + videoRow.modelData.id
                                        Layout.alignment: Qt.AlignRight
                                        visible: videoRow.modelData.sizeText !== null && videoRow.modelData.sizeText !== undefined
                                        text: visible ? videoRow.modelData.sizeText : ""
                                        font.pixelSize: 11
                                        color: SecondaryStyle.color
                                    }
                                }
                            }
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.downloadSelection.audioGroup"
                    title: qsTr("Audio Tracks")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        Label {
                            objectName: "mac.downloadSelection.noAudio"
                            visible: (sheet.screen?.audioOptions.length ?? 0) === 0
                            text: qsTr("No audio tracks available")
                            color: SecondaryStyle.color
                        }
                        Repeater {
                            model: sheet.screen?.audioOptions ?? []
                            delegate: DownloadTrackToggle {
                                id: audioRow
                                required property var modelData
                                Layout.fillWidth: true
                                identifier: "mac.downloadSelection.audio." + audioRow.modelData.id
                                label: audioRow.modelData.label
                                detail: audioRow.modelData.detail
                                checked: (sheet.screen?.selectedAudioOptionIDs ?? []).indexOf(audioRow.modelData.id) >= 0
                                onChosen: sheet.screen?.toggleAudio(audioRow.modelData.id)
                            }
                        }
                        Label {
                            objectName: "mac.downloadSelection.audioLimit"
                            text: qsTr("You can select up to 3 audio tracks.")
                            font.pixelSize: 11
                            color: SecondaryStyle.color
                        }
                    }
                }

                GroupBox {
                    objectName: "mac.downloadSelection.subtitleGroup"
                    title: qsTr("Subtitle Tracks")
                    Layout.fillWidth: true
                    ColumnLayout {
                        width: parent.width
                        spacing: 12
                        Label {
                            objectName: "mac.downloadSelection.noSubtitles"
                            visible: (sheet.screen?.subtitleOptions.length ?? 0) === 0
                            text: qsTr("No subtitles available")
                            color: SecondaryStyle.color
                        }
                        Repeater {
                            model: sheet.screen?.subtitleOptions ?? []
                            delegate: DownloadTrackToggle {
                                id: subtitleRow
                                required property var modelData
                                Layout.fillWidth: true
                                identifier: "mac.downloadSelection.subtitle." + subtitleRow.modelData.id
                                label: subtitleRow.modelData.label
                                detail: subtitleRow.modelData.detail
                                checked: (sheet.screen?.selectedSubtitleOptionIDs ?? []).indexOf(subtitleRow.modelData.id) >= 0
                                onChosen: sheet.screen?.toggleSubtitle(subtitleRow.modelData.id)
                            }
                        }
                    }
                }

                RowLayout {
                    objectName: "mac.downloadSelection.validation"
                    visible: sheet.screen !== null && sheet.screen.validationMessage !== null && sheet.screen.validationMessage !== undefined
                    spacing: 6
                    SymbolIcon {
                        name: "info.circle"
                        size: 14
                        color: SecondaryStyle.color
                        Layout.preferredWidth: 14
                        Layout.preferredHeight: 14
                    }
                    Label {
                        objectName: "mac.downloadSelection.validation.text"
                        text: parent.visible ? sheet.screen.validationMessage : ""
                        textFormat: Text.PlainText
                        color: SecondaryStyle.color
                    }
                }
                SnapshotCaptureBottomMarker {
                    Layout.fillWidth: true
                    visible: MacComponents.snapshotTesting()
                    identifier: visible ? "mac.downloadSelection.snapshot.bottom" : ""
                    markerHeight: 1
                }
                Item { Layout.preferredHeight: 20 }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: UtilityScreenStyle.borderColor
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 8
            ColumnLayout {
                objectName: "mac.downloadSelection.summary"
                spacing: 4
                Label {
                    objectName: "mac.downloadSelection.counts"
                    text: sheet.screen?.countsText ?? ""
                    font.pixelSize: 11
                }
                Label {
                    objectName: "mac.downloadSelection.size"
                    visible: sheet.screen !== null && sheet.screen.sizeText !== null && sheet.screen.sizeText !== undefined
                    text: visible ? sheet.screen.sizeText : ""
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
            }
            Item { Layout.fillWidth: true }
            MacSymbolButton {
                objectName: "mac.downloadSelection.cancel"
                text: qsTr("Cancel")
                onClicked: sheet.screen?.cancel()
            }
            MacSymbolButton {
                objectName: "mac.downloadSelection.start"
                text: qsTr("Start Download")
                prominent: true
                enabled: sheet.screen?.canStartDownload ?? false
                onClicked: sheet.start()
            }
        }
    }
}
