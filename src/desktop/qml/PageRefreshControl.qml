import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The Refresh of a page that refreshes itself (downloads, profile, live TV): publishes the
// page's refresh target for the window's Refresh command and, outside the library window
// (whose toolbar has its own Refresh), shows a button of its own.
PageRefreshPublisher {
    id: control
    property string title: qsTr("Refresh")

    implicitWidth: button.visible ? button.implicitWidth : 0
    implicitHeight: button.visible ? button.implicitHeight : 0

    ToolButton {
        id: button
        objectName: "mac.page.refresh"
        visible: !control.hasLibraryToolbar
        enabled: control.available
        text: "\u21bb  " + control.title
        Accessible.name: control.title
        onClicked: control.perform()
    }
}
