import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

Item {
    id: host
    width: 480
    height: 640

    function pushPage(screen) { return stack.push(pageComponent, { screen: screen }, StackView.Immediate) }
    // The last page too: a StackView never pops its last page itself.
    function popPage() { return stack.depth > 1 ? stack.pop(StackView.Immediate) : stack.clear(StackView.Immediate) }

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
