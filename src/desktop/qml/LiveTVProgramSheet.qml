import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The programme information of one channel: what it airs now (or its event), with time range,
// subtitle, category and a selectable summary; "No program information" when it airs nothing
// known. Done and Escape close it and the keyboard goes back where it was.
Dialog {
    id: sheet

    property LiveTVScreen screen
    property var program: null

    function show(itemId: string): void {
        sheet.program = sheet.screen?.programInformation(itemId) ?? null;
        if (sheet.program)
            sheet.open();
    }

    objectName: "mac.liveTV.program"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(440, implicitWidth)
    height: Math.max(300, implicitHeight)
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onClosed: sheet.program = null

    FocusReturn { popup: sheet }

    contentItem: ColumnLayout {
        spacing: 8
        Label {
            objectName: "mac.liveTV.program.channel"
            Layout.fillWidth: true
            text: sheet.program?.channel ?? ""
            textFormat: Text.PlainText
            font.pixelSize: 13
            opacity: 0.7
            elide: Text.ElideRight
        }
        Label {
            objectName: "mac.liveTV.program.title"
            Layout.fillWidth: true
            text: sheet.program?.title ?? qsTr("No program information")
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "mac.liveTV.program.subtitle"
            visible: sheet.program?.subtitle !== undefined && sheet.program?.subtitle !== null
            Layout.fillWidth: true
            text: sheet.program?.subtitle ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "mac.liveTV.program.range"
            visible: sheet.program?.range !== undefined && sheet.program?.range !== null
            text: sheet.program?.range ?? ""
            textFormat: Text.PlainText
            opacity: 0.7
        }
        Label {
            objectName: "mac.liveTV.program.category"
            visible: sheet.program?.category !== undefined && sheet.program?.category !== null
            text: sheet.program?.category ?? ""
            textFormat: Text.PlainText
            opacity: 0.7
        }
        TextEdit {
            objectName: "mac.liveTV.program.summary"
            visible: sheet.program?.summary !== undefined && sheet.program?.summary !== null
            Layout.fillWidth: true
            text: sheet.program?.summary ?? ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            wrapMode: TextEdit.Wrap
            color: sheet.palette.text
        }
        Item { Layout.fillHeight: true }
        Button {
            objectName: "mac.liveTV.program.done"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Done")
            focus: true
            onClicked: sheet.close()
            Keys.onReturnPressed: sheet.close()
        }
    }
}
