import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Vantrel.Desktop

// A button that shows its symbol alone and keeps its text as accessible name and hover help.
//
// It is the bare tool button drawn as the Basic style draws one (a 40 × 40 square of the
// button colour at half opacity, the mid colour while pressed) with its 18-point symbol in the
// middle, both plain children; keyboard focus draws the square's edge and the symbol in the
// accent colour. Lists make several of these per row, and the styled control's
// deferred background and content (made in a pass of their own after the button) and the
// tooltip's attached object were most of a row's making. The tooltip is set up on the first
// hover, not for every button a list builds.
T.ToolButton {
    id: button

    property string iconName

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    // The tooltip follows hover events, whatever the platform's default for controls.
    hoverEnabled: true
    // The template does not take its text as its accessible name by itself.
    Accessible.name: button.text

    property bool tooltipInUse: false
    function updateTooltip(): void {
        const shown = button.hovered && button.text !== "";
        if (!shown && !button.tooltipInUse)
            return;
        button.tooltipInUse = true;
        if (shown) {
            button.ToolTip.delay = 700;
            button.ToolTip.show(button.text);
        } else {
            button.ToolTip.hide();
        }
    }
    onHoveredChanged: button.updateTooltip()
    onTextChanged: button.updateTooltip()

    Rectangle {
        width: button.width
        height: button.height
        opacity: button.down ? 1.0 : 0.5
        color: button.down || button.checked || button.highlighted ? button.palette.mid : button.palette.button
        // Keyboard focus shows as an edge in the accent colour, with the symbol in it too.
        border.color: button.palette.highlight
        border.width: button.visualFocus ? 2 : 0
    }
    SymbolIcon {
        x: (button.width - 18) / 2
        y: (button.height - 18) / 2
        name: button.iconName
        size: 18
        color: button.visualFocus ? button.palette.highlight : button.palette.buttonText
        opacity: button.enabled ? 1 : 0.35
    }
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
}
