pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A console confirmation: the question as title, its message lines (plain text; an empty line
// stays as an empty line), the confirming button first and the cancelling one ("Cancel") second. `confirmed` is
// signalled after the dialog closed through the confirming button; closing any other way
// (Cancel, Escape) signals nothing. Tab moves between the buttons; Return presses the
// confirming button only when it is not destructive, else Cancel, so Return never destroys.
Dialog {
    id: dialog

    property var lines: []
    property string confirmText: qsTr("Confirm")
    property string cancelText: qsTr("Cancel")
    property bool destructive: false
    property bool chosen: false

    signal confirmed()

    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape

    FocusReturn {
        id: focusReturn
        popup: dialog
        fallback: dialog.parent
    }
    onAboutToShow: {
        dialog.chosen = false
        focusReturn.remember()
    }
    onOpened: (dialog.destructive ? cancelButton : confirmButton).forceActiveFocus()
    onClosed: {
        focusReturn.giveBack()
        if (dialog.chosen) {
            dialog.chosen = false
            dialog.confirmed()
        }
    }

    header: Label {
        objectName: dialog.objectName + ".title"
        padding: 16
        bottomPadding: 4
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.DemiBold
        font.pixelSize: 15
    }

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 4
        Repeater {
            model: dialog.lines
            delegate: Label {
                id: line
                required property var modelData
                required property int index
                objectName: dialog.objectName + ".line" + line.index
                Layout.preferredWidth: 360
                text: String(line.modelData)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }
    }

    footer: Item {
        implicitHeight: buttonRow.implicitHeight + 24
        implicitWidth: buttonRow.implicitWidth + 24
    RowLayout {
        id: buttonRow
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        Item { Layout.fillWidth: true }
        Button {
            id: confirmButton
            objectName: dialog.objectName + ".confirm"
            text: dialog.confirmText
            palette.buttonText: dialog.destructive ? "#c62828" : dialog.palette.buttonText
            Accessible.description: dialog.destructive ? qsTr("Destructive") : ""
            Keys.onReturnPressed: dialog.pressDefault()
            Keys.onEnterPressed: dialog.pressDefault()
            onClicked: {
                dialog.chosen = true
                dialog.close()
            }
        }
        Button {
            id: cancelButton
            objectName: dialog.objectName + ".cancel"
            text: dialog.cancelText
            Keys.onReturnPressed: dialog.pressDefault()
            Keys.onEnterPressed: dialog.pressDefault()
            onClicked: dialog.close()
        }
    }
    }

    function pressDefault(): void {
        if (!dialog.destructive)
            dialog.chosen = true
        dialog.close()
    }
}
