import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The button every card and header is: one click target that the keyboard reaches by Tab
// and presses with Space, Return or Enter, with a focus ring while it has keyboard focus, and
// the title as accessible name and tooltip.
AbstractButton {
    id: button

    property string title
    property real radius: 16
    property bool showsTooltip: true

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0
    Accessible.name: button.title
    Accessible.role: Accessible.Button
    ToolTip.visible: button.showsTooltip && button.hovered && button.title !== ""
    ToolTip.text: button.title
    ToolTip.delay: 700

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    // Inside a rail or grid, Tab moves to the next item even when it is not built yet.
    Keys.onTabPressed: event => event.accepted = button.moveWithin(1)
    Keys.onBacktabPressed: event => event.accepted = button.moveWithin(-1)

    /// Asks the nearest rail or grid around the card to move the focus `step` items on;
    /// whether it did (at either end it does not, and the focus leaves as usual).
    function moveWithin(step: int): bool {
        for (let item = button.parent; item; item = item.parent) {
            if (item["moveFocus"] !== undefined)
                return item["moveFocus"](button, step);
        }
        return false;
    }

    // Disabled: the card fades into the page (its rounded corners stay round), over whatever
    // the card draws.
    Rectangle {
        objectName: "macCard.disabledVeil"
        anchors.fill: parent
        radius: button.radius
        z: 100
        visible: !button.enabled
        color: Qt.rgba(UtilityScreenStyle.pageBackground.r, UtilityScreenStyle.pageBackground.g,
                       UtilityScreenStyle.pageBackground.b, 0.55)
    }

    background: Item {
        Rectangle {
            objectName: "macCard.focusRing"
            anchors.fill: parent
            anchors.margins: -3
            radius: button.radius + 3
            color: "transparent"
            border.width: 2
            border.color: button.palette.highlight
            visible: button.visualFocus
            z: 10
        }
    }
}
