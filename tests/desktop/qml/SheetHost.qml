import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A sheet declared inside the window's environment and observer scope.
Item {
    id: root
    width: 480
    height: 640
    required property ModalHost host

    ViewEnvironment {
        objectName: "windowEnvironment"
        anchors.fill: parent
        ActionObserverScope {
            objectName: "observerScope"
            anchors.fill: parent
            TextField {
                objectName: "sheetHost.field"
            }
            ModalSheet {
                host: root.host
            }
        }
    }
}
