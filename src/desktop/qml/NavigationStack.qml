import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A navigation stack over a NavigationHost: `root`, then one page per route of the path, root
// first. It follows the path and never changes it itself: Back (the button, or Alt+Left) asks
// the host, whose coordinator decides. A stack whose window offers Back itself turns off its own
// bar and shortcut (`ownBack`). While the stack is shown (the top page
// of an enclosing StackView, or visible when in none) the host delivers its screen model's
// navigation events.
Item {
    id: container
    required property NavigationHost host
    property alias root: stack.initialItem
    readonly property alias stack: stack
    property bool ownBack: true
    readonly property bool shown: StackView.view ? StackView.status === StackView.Active : visible

    objectName: "navigation.stack"

    onShownChanged: shown ? host.appeared() : host.disappeared()
    Component.onCompleted: {
        follow(0)
        if (shown)
            host.appeared()
    }
    Component.onDestruction: host.disappeared()

    Connections {
        target: container.host
        function onPathChanged() { container.follow(container.host.kept()) }
    }

    // Pops down to the pages that stayed, then pushes the new ones.
    function follow(keep: int) {
        const pages = host.pages
        if (stack.depth > keep + 1)
            stack.pop(stack.get(keep), StackView.Immediate)
        for (let i = stack.depth - 1; i < pages.length; ++i)
            stack.push(pages[i].url, pages[i].properties, StackView.Immediate)
    }

    ToolBar {
        id: bar
        objectName: "navigation.bar"
        visible: container.ownBack && container.host.depth > 0
        width: parent.width
        ToolButton {
            objectName: "navigation.back"
            text: qsTr("Back")
            Accessible.name: text
            onClicked: container.host.back()
        }
    }

    Shortcut {
        sequence: "Alt+Left"
        enabled: container.ownBack && container.shown && container.host.depth > 0
        onActivated: container.host.back()
    }

    StackView {
        id: stack
        objectName: "navigation.pages"
        anchors.fill: parent
        anchors.topMargin: bar.visible ? bar.height : 0
    }
}
