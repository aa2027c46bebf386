import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A button that shows its symbol alone and keeps its text as accessible name and hover help.
ToolButton {
    id: button

    property string iconName

    focusPolicy: Qt.StrongFocus
    display: AbstractButton.IconOnly
    Accessible.name: button.text
    ToolTip.visible: button.hovered
    ToolTip.text: button.text
    ToolTip.delay: 700
    contentItem: Item {
        implicitWidth: 20
        implicitHeight: 20
        SymbolIcon {
            anchors.centerIn: parent
            name: button.iconName
            size: 18
            color: button.palette.buttonText
            opacity: button.enabled ? 1 : 0.35
        }
    }
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
}
