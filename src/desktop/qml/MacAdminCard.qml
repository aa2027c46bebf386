import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A console card: a group box whose title is in the headline font above its content, the content
// a column of items 12 apart filling the width, padded 16, on the card colour in a rounded
// rectangle of radius 14 with a one-pixel border. Cards stand on the page background, and the
// border is drawn in the opaque colour the translucent border colour shows over it.
GroupBox {
    id: card

    default property alias content: column.data

    Layout.fillWidth: true
    padding: 16
    topPadding: card.title !== "" && card.label ? 16 + card.label.implicitHeight + 12 : 16
    spacing: 12

    // The title is a plain text in the colour a label shows on the card: a page shows several
    // cards at once.
    label: Text {
        x: card.leftPadding
        y: 16
        width: card.availableWidth
        visible: card.title !== ""
        text: card.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: card.palette.windowText
        font.weight: Font.DemiBold
        font.pixelSize: 15
    }

    // The edge is opaque: the software renderer blends a translucent edge as tall as the card
    // one line at a time, and Qt's raster engine hands blends of more than about 96 lines to its
    // GUI thread pool and waits for them, for each side of every card in every frame. An opaque
    // edge is a plain fill, and looks the same over the page.
    background: Rectangle {
        radius: 14
        color: UtilityScreenStyle.cardBackground
        border.width: 1
        border.color: Qt.tint(UtilityScreenStyle.pageBackground, UtilityScreenStyle.borderColor)
    }

    ColumnLayout {
        id: column
        width: card.availableWidth
        spacing: 12
    }
}
