import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The share sheet of a movie or show: a page of the window's modal sheet taking the prepared
// share as page properties (`title`, `message`, `url`) and, as its adapter (`screen`), the
// `ShareSheetActions` that hear its close and its completed shares. There is no share picker
// on this system, so the sheet offers "Copy": the message (sentence and link) replaces what the
// clipboard held and is read back; when it is there "Copied" shows ("mac.share.copied") and
// the share is reported as "copy", otherwise the failure text shows. "Close" and Escape close.
// The same reports also leave as the signals `closeRequested` and `completed`.
FocusScope {
    id: share

    property string title
    property string message
    property string url
    property ShareSheetActions screen: null
    property bool sharingFailed: false
    property bool copied: false
    readonly property bool snapshotMode: MacComponents.snapshotTesting()

    signal closeRequested()
    signal completed(string activity)

    function copy(): void {
        if (MacComponents.copyText(share.message)) {
            share.sharingFailed = false;
            share.copied = true;
            share.completed("copy");
            if (share.screen)
                share.screen.complete("copy");
        } else {
            share.sharingFailed = true;
            share.copied = false;
        }
    }
    function close(): void {
        share.closeRequested();
        if (share.screen)
            share.screen.close();
    }

    objectName: "mac.share"
    implicitWidth: 540
    implicitHeight: 440
    focus: true
    Keys.onEscapePressed: share.close()

    Rectangle {
        anchors.fill: parent
        color: UtilityScreenStyle.pageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 20

        Label {
            objectName: "macShare.title"
            Layout.fillWidth: true
            text: share.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.bold: true
        }
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 80
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth
            ColumnLayout {
                width: scroll.availableWidth
                spacing: 0
                TextEdit {
                    objectName: "macShare.message"
                    Layout.fillWidth: true
                    text: share.message
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    activeFocusOnTab: false
                    wrapMode: TextEdit.Wrap
                    color: share.palette.windowText
                    selectionColor: share.palette.highlight
                    selectedTextColor: share.palette.highlightedText
                    font.pixelSize: 14
                }
                Loader {
                    active: share.snapshotMode
                    Layout.fillWidth: true
                    sourceComponent: SnapshotCaptureBottomMarker {
                        identifier: "mac.share.snapshot.bottom"
                        markerHeight: 1
                    }
                }
            }
        }
        Label {
            objectName: "macShare.failure"
            visible: share.sharingFailed
            Layout.fillWidth: true
            text: qsTr("Sharing could not be completed. Please try again.")
            wrapMode: Text.Wrap
            color: "red"
        }
        RowLayout {
            objectName: "mac.share.copied"
            visible: share.copied
            spacing: 6
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Copied")
            SymbolIcon {
                name: "checkmark.circle.fill"
                size: 16
                color: "green"
            }
            Label {
                text: qsTr("Copied")
                color: "green"
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: UtilityScreenStyle.borderColor
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "macShare.copy"
                text: qsTr("Copy")
                focus: true
                onClicked: share.copy()
                Keys.onReturnPressed: share.copy()
                Keys.onEnterPressed: share.copy()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "macShare.close"
                text: qsTr("Close")
                onClicked: share.close()
                Keys.onReturnPressed: share.close()
                Keys.onEnterPressed: share.close()
            }
        }
    }
}
