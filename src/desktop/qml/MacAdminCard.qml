import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A console card: a group box whose title is in the headline font above its content, the content
// a column of items 12 apart filling the width, padded 16, on the card colour in a rounded
// rectangle of radius 14 with a one-pixel border.
GroupBox {
    id: card

    default property alias content: column.data

    Layout.fillWidth: true
    padding: 16
    topPadding: card.title !== "" && card.label ? 16 + card.label.implicitHeight + 12 : 16
    spacing: 12

    label: Label {
        x: card.leftPadding
        y: 16
        width: card.availableWidth
        visible: card.title !== ""
        text: card.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.DemiBold
        font.pixelSize: 15
    }

    background: Rectangle {
        radius: 14
        color: UtilityScreenStyle.cardBackground
        border.width: 1
        border.color: UtilityScreenStyle.borderColor
    }

    ColumnLayout {
        id: column
        width: card.availableWidth
        spacing: 12
    }
}
