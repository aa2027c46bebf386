import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A sheet or full-screen cover over a window's content, showing the page of the presented
// route with its properties (its adapter among them). Closing it (Esc) clears the route;
// clearing the route closes it. The page reads the window values and the action observer of
// the item that declared the sheet, though Qt shows the sheet in the window's overlay. Once
// closed, the keyboard focus goes back to the item that held it before.
Popup {
    id: sheet
    required property ModalHost host

    objectName: "modal.sheet"
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: host.fullScreen ? parent.width : Math.min(parent.width - 48, 560)
    height: host.fullScreen ? parent.height : Math.min(parent.height - 48, 480)
    padding: 0

    FocusReturn {
        id: focusReturn
        popup: sheet
    }
    onAboutToShow: {
        focusReturn.remember()
        host.opened()
    }
    onClosed: {
        focusReturn.giveBack()
        host.closed()
        // The page stays until the popup has closed, then goes.
        if (!host.presented)
            content.source = ""
    }

    Connections {
        target: sheet.host
        function onPresentationChanged() { sheet.follow() }
    }
    Component.onCompleted: follow()

    function follow() {
        if (host.presented)
            content.setSource(host.page, host.properties)
        if (host.presented && !visible)
            open()
        else if (!host.presented && visible)
            close()
    }

    Loader {
        id: content
        objectName: "modal.content"
        anchors.fill: parent
        // The page takes the keyboard focus the open sheet holds.
        focus: true
    }
}
