import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The remove-show sheet of the system page: a modal sheet 500 wide over the window that shows
// the removal form over the adapter the system page makes for it while open. Outside clicks do
// nothing; Escape and the form's "Close" close it at any time, telling the model nothing; the
// model keeps its state for the next opening. The keyboard goes back where it was.
Popup {
    id: sheet

    property AdminSystemScreen screen
    readonly property url formURL: Qt.resolvedUrl("MacAdminShowRemovalView.qml")

    function show(): void {
        if (!sheet.screen || sheet.opened)
            return;
        sheet.screen.openRemoval();
        if (!sheet.screen.removal)
            return;
        form.setSource(sheet.formURL, {"screen": sheet.screen.removal});
        sheet.open();
    }

    objectName: "mac.admin.removeShow.sheet"
    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(500, parent ? parent.width - 24 : 500)
    height: Math.min(form.item ? (form.item as Item).implicitHeight : 320, parent ? parent.height - 24 : 480)
    padding: 0

    FocusReturn {
        id: focusReturn
        popup: sheet
    }
    onAboutToShow: focusReturn.remember()
    onClosed: {
        form.source = "";
        focusReturn.giveBack();
        if (sheet.screen)
            sheet.screen.closeRemoval();
    }

    Loader {
        id: form
        objectName: "mac.admin.removeShow.content"
        anchors.fill: parent
        focus: true
        Connections {
            target: form.item
            ignoreUnknownSignals: true
            function onCloseRequested(): void { sheet.close(); }
        }
    }
}
