import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A sheet or full-screen cover over a window's content, showing the page of the presented
// route. Closing it (Esc) clears the route; clearing the route closes it.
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

    onAboutToShow: host.opened()
    onClosed: host.closed()

    Connections {
        target: sheet.host
        function onPresentationChanged() { sheet.follow() }
    }
    Component.onCompleted: follow()

    function follow() {
        if (host.presented && !visible)
            open()
        else if (!host.presented && visible)
            close()
    }

    Loader {
        objectName: "modal.content"
        anchors.fill: parent
        source: sheet.host.page
    }
}
