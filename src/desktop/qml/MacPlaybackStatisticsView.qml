pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The statistics panel, a popup of the statistics button: open exactly while the coordinator
// shows the statistics (a click outside or Escape closes it and says so). Four sections (Video,
// Audio, Network, Experience) of labelled rows whose values can be selected, then "Copy
// diagnostics": the shareable text goes to the clipboard and "Copied" shows once reading it
// back gives that text. 500 wide, 260 to 560 high but never more than `heightLimit` (the
// control bar keeps it above the picture's own controls); the rows scroll while the copy button
// and its note stay in view. Every value is read by assistive technology with its label.
Popup {
    id: panel
    required property MacPlaybackWindowScreen screen
    property real heightLimit: 560
    property bool copied: false
    readonly property bool snapshotMode: MacComponents.snapshotTesting()

    objectName: "mac.playback.statistics"
    width: 500
    height: Math.max(Math.min(260, panel.heightLimit),
                     Math.min(560, panel.heightLimit,
                              content.implicitHeight + footer.implicitHeight + topPadding + bottomPadding))
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    background: Rectangle {
        color: "#f7f7f7"
        radius: 10
        border.color: "#c8c8c8"
    }

    function follow(): void {
        if (panel.screen.showsStatistics && !panel.visible)
            panel.open();
        else if (!panel.screen.showsStatistics && panel.visible)
            panel.close();
    }

    // Once the button stands in its window.
    Timer {
        running: true
        interval: 0
        onTriggered: panel.follow()
    }
    onAboutToShow: panel.copied = false
    onClosed: {
        if (panel.screen.showsStatistics)
            panel.screen.showsStatistics = false;
    }

    Connections {
        target: panel.screen
        function onShowsStatisticsChanged(): void {
            panel.follow();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth

            ColumnLayout {
                id: content
                width: scroller.availableWidth
                spacing: 6

                Repeater {
                    model: panel.screen.statisticsSections
                    delegate: ColumnLayout {
                        id: section
                        required property var modelData
                        objectName: "mac.playback.statistics.section." + section.modelData.id
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        Layout.topMargin: 8
                        spacing: 4

                        Label {
                            text: section.modelData.title
                            font.bold: true
                            color: "#333333"
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: rowsColumn.implicitHeight + 12
                            radius: 8
                            color: "white"
                            border.color: "#e0e0e0"

                            ColumnLayout {
                                id: rowsColumn
                                anchors.fill: parent
                                anchors.margins: 6
                                spacing: 2
                                Repeater {
                                    model: section.modelData.rows
                                    delegate: RowLayout {
                                        id: statisticsRow
                                        required property var modelData
                                        objectName: "mac.playback.statistics." + statisticsRow.modelData.id
                                        Layout.fillWidth: true
                                        Layout.leftMargin: 6
                                        Layout.rightMargin: 6
                                        spacing: 12
                                        Label {
                                            Layout.alignment: Qt.AlignTop
                                            text: statisticsRow.modelData.label
                                            textFormat: Text.PlainText
                                            color: "#222222"
                                        }
                                        TextEdit {
                                            objectName: "mac.playback.statistics." + statisticsRow.modelData.id + ".value"
                                            Layout.fillWidth: true
                                            horizontalAlignment: Text.AlignRight
                                            wrapMode: TextEdit.Wrap
                                            readOnly: true
                                            selectByMouse: true
                                            textFormat: TextEdit.PlainText
                                            text: statisticsRow.modelData.value
                                            color: "#555555"
                                            font: panel.font
                                            Accessible.role: Accessible.StaticText
                                            Accessible.name: statisticsRow.modelData.value
                                            Accessible.description: statisticsRow.modelData.label
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    implicitHeight: 8
                }
            }
        }

        ColumnLayout {
            id: footer
            Layout.fillWidth: true
            Layout.margins: 16
            Layout.topMargin: 8
            spacing: 6

            Button {
                objectName: "mac.playback.statistics.copy"
                text: qsTr("Copy diagnostics")
                icon.width: 0
                contentItem: Row {
                    spacing: 6
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "doc.on.doc"
                        size: 16
                        color: palette.buttonText
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Copy diagnostics")
                    }
                }
                onClicked: panel.copied = panel.screen.copyDiagnostics()
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("Content, account, and device identifiers are excluded.")
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            Row {
                objectName: "mac.playback.statistics.copied"
                visible: panel.copied
                spacing: 6
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.circle"
                    size: 16
                    color: "#248a3d"
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Copied")
                    color: "#248a3d"
                }
            }
            SnapshotCaptureBottomMarker {
                Layout.fillWidth: true
                visible: panel.snapshotMode
                identifier: panel.snapshotMode ? "mac.playback.statistics.bottom" : ""
                markerHeight: 1
            }
        }
    }
}
