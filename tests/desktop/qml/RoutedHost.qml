import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A routed navigation stack as the page of an outer stack, which can cover it with another.
Item {
    id: window
    width: 480
    height: 640
    required property NavigationHost host

    function cover() { outer.push(coverPage, {}, StackView.Immediate) }
    function uncover() { outer.pop(StackView.Immediate) }

    Component {
        id: coverPage
        Page { objectName: "cover.page" }
    }
    Component {
        id: routed
        NavigationStack {
            host: window.host
            root: Component {
                Page {
                    objectName: "navigation.rootPage"
                    Label { anchors.centerIn: parent; text: "Library" }
                }
            }
        }
    }
    StackView {
        id: outer
        anchors.fill: parent
        initialItem: routed
    }
}
