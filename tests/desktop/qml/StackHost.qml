import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

Item {
    id: host
    width: 480
    height: 640

    function pushPage(screen) { return stack.push(pageComponent, { screen: screen }, StackView.Immediate) }
    function popPage() { return stack.pop(StackView.Immediate) }

    Component {
        id: pageComponent
        SamplePage {}
    }

    // Writes nothing unless a test writes a window value on it.
    ViewEnvironment {
        objectName: "windowEnvironment"
        anchors.fill: parent

        ActionObserverScope {
            objectName: "observerScope"
            anchors.fill: parent

            StackView {
                id: stack
                objectName: "stack"
                anchors.fill: parent
            }
        }
    }
}
