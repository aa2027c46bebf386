import QtQuick
import QtQuick.Controls
import Vantrel.Desktop
import Vantrel.DesktopTests

// A page that refreshes itself, with its refresh control in its header.
Item {
    id: host
    width: 480
    height: 160
    property SampleScreen screen
    property bool loading: false

    ViewEnvironment {
        objectName: "pageEnvironment"
        anchors.fill: parent

        Page {
            anchors.fill: parent
            header: ToolBar {
                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Label {
                        text: "Downloads"
                        font.pixelSize: 18
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    PageRefreshControl {
                        objectName: "pageRefreshControl"
                        screen: host.screen
                        kind: "downloads"
                        title: qsTr("Refresh downloads")
                        refreshEnabled: !host.loading
                    }
                }
            }
            Label {
                anchors.centerIn: parent
                text: host.screen ? "Refreshed " + host.screen.count + " times" : ""
            }
        }
    }
}
