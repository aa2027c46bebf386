import QtQuick
import QtQuick.Controls.Basic as Basic

// The Basic menu item (its check mark and submenu arrow) with a plain label.
Basic.MenuItem {
    id: control

    contentItem: PlainControlText {
        readonly property real arrowPadding: control.subMenu && control.arrow ? control.arrow.width + control.spacing : 0
        readonly property real indicatorPadding: control.checkable && control.indicator ? control.indicator.width + control.spacing : 0
        leftPadding: !control.mirrored ? indicatorPadding : arrowPadding
        rightPadding: control.mirrored ? indicatorPadding : arrowPadding

        text: control.text
        font: control.font
        horizontalAlignment: Text.AlignLeft
        color: control.palette.windowText
    }
}
