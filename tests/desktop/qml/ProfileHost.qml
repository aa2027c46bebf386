import QtQuick
import Vantrel.Desktop

// The profile page in a window's environment; hiding it is leaving it.
Item {
    id: host
    width: 820
    height: 1100
    property ProfileScreen screen
    property bool pageShown: true

    ViewEnvironment {
        objectName: "profileEnvironment"
        anchors.fill: parent

        ProfilePage {
            anchors.fill: parent
            screen: host.screen
            visible: host.pageShown
        }
    }
}
