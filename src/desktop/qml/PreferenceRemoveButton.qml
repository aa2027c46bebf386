import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The remove button of a taste-profile row: the "minus.circle" symbol only, in the destructive
// red, acting at once. `label` is its accessible name ("Remove …"); `help` its tool tip.
ToolButton {
    id: control

    property string label
    property string help

    focusPolicy: Qt.StrongFocus
    flat: true
    Accessible.name: control.label
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()
    ToolTip.visible: control.help !== "" && control.hovered
    ToolTip.text: control.help
    contentItem: SymbolIcon {
        name: "minus.circle"
        size: 16
        color: "#d70015"
        implicitWidth: 16
        implicitHeight: 16
    }
}
