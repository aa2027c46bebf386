import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A rail's page arrow: a 36 × 92 capsule with a chevron, shown over the row while the pointer
// is on it. The keyboard does not stop here: Tab reaches the items, which scroll into view.
AbstractButton {
    id: arrow

    /// "chevron.left" or "chevron.right".
    property string iconName: "chevron.right"

    implicitWidth: 36
    implicitHeight: 92
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: arrow.iconName === "chevron.left" ? qsTr("Scroll left") : qsTr("Scroll right")
    ToolTip.visible: arrow.hovered
    ToolTip.text: arrow.Accessible.name
    ToolTip.delay: 700

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(arrow.palette.window.r, arrow.palette.window.g, arrow.palette.window.b, arrow.pressed ? 0.95 : 0.85)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.18)
        // The shadow: a soft darker capsule a little below.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.16)
        }
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: arrow.iconName
            size: 14
            color: arrow.palette.windowText
        }
    }
}
