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

    // The tooltip is set up on the first hover, not with every card a grid builds while it
    // scrolls (binding the attached properties would make its attached object per card).
    property bool tooltipInUse: false
    function updateTooltip(): void {
        const shown = button.showsTooltip && button.hovered && button.title !== "";
        if (!shown && !button.tooltipInUse)
            return;
        button.tooltipInUse = true;
        button.ToolTip.delay = 700;
        button.ToolTip.text = button.title;
        button.ToolTip.visible = shown;
    }
    onHoveredChanged: button.updateTooltip()
    onTitleChanged: button.updateTooltip()
    onShowsTooltipChanged: button.updateTooltip()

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
    // the card draws. The veil and the ring are transparent while hidden, so that they make no
    // scene-graph node: Qt Quick builds the nodes of hidden items too, for every card a grid
    // builds while it scrolls.
    Rectangle {
        objectName: "macCard.disabledVeil"
        anchors.fill: parent
        radius: button.radius
        z: 100
        visible: !button.enabled
        color: button.enabled ? "transparent"
                              : Qt.rgba(UtilityScreenStyle.pageBackground.r, UtilityScreenStyle.pageBackground.g,
                                        UtilityScreenStyle.pageBackground.b, 0.55)
    }

    // The focus ring, 3 outside the card.
    topInset: -3
    bottomInset: -3
    leftInset: -3
    rightInset: -3
    background: Rectangle {
        objectName: "macCard.focusRing"
        radius: button.radius + 3
        color: "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: button.palette.highlight
        visible: button.visualFocus
    }
}
