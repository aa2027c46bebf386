import QtQuick
import Vantrel.Desktop

// A page in a Loader, inside the window's environment and observer scope.
Item {
    id: host
    width: 480
    height: 640

    function showPage(screen) { loader.setSource("SamplePage.qml", { screen: screen }) }
    function setShown(shown) { loader.visible = shown }
    function clear() { loader.source = "" }

    ViewEnvironment {
        objectName: "windowEnvironment"
        anchors.fill: parent
        ActionObserverScope {
            objectName: "observerScope"
            anchors.fill: parent
            Loader {
                id: loader
                anchors.fill: parent
            }
        }
    }
}
