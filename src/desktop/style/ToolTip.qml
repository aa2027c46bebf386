import QtQuick
import QtQuick.Controls.Basic as Basic

// Also the tooltip that the attached ToolTip properties show.
Basic.ToolTip {
    id: control

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.palette.toolTipText
    }
}
