import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// Pages on the page base, each writing "<name> shown" or "<name> hidden" to `reports` as its
// `shown` changes: pages pushed on a stack, and a page loaded inside the stack's root item (as
// a navigation stack's home is), whose loader can let it go while it is shown.
Item {
    id: host
    width: 480
    height: 640

    property var reports: []

    function record(name, shown) { host.reports = host.reports.concat([name + (shown ? " shown" : " hidden")]) }
    function pushPage(name) { stack.push(pageComponent, { name: name, host: host }, StackView.Immediate) }
    function popPage() { stack.pop(StackView.Immediate) }
    function clearStack() { stack.clear(StackView.Immediate) }
    function loadRoot(name) { rootLoader.setSource("ShownReportsPage.qml", { name: name, host: host }) }
    function unloadRoot() { rootLoader.source = "" }

    Component {
        id: pageComponent
        ShownReportsPage {}
    }

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: Item {
            Loader {
                id: rootLoader
                anchors.fill: parent
            }
        }
    }
}
