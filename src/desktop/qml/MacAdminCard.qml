import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vantrel.Desktop

// A console card: a titled group, the title in the headline font above its content, the content
// a column of items 12 apart filling the width, padded 16, on the card colour in a rounded
// rectangle of radius 14 with a one-pixel border. Cards stand on the page background, and the
// border is drawn in the opaque colour the translucent border colour shows over it.
//
// The card is the bare control template with its drawing, title and column as plain children: a
// page shows several cards at once, and a group box's deferred background, label and content
// item cost more than what they draw. Being a control, it hands the style's palette and font to
// the controls inside it, and its title takes the colour a label shows on it.
T.Control {
    id: card

    property string title
    default property alias content: column.data

    Layout.fillWidth: true
    padding: 16
    topPadding: card.title !== "" ? 16 + heading.implicitHeight + 12 : 16
    spacing: 12
    implicitWidth: Math.max(column.implicitWidth, heading.implicitWidth) + card.leftPadding + card.rightPadding
    implicitHeight: column.implicitHeight + card.topPadding + card.bottomPadding
    Accessible.role: Accessible.Grouping
    Accessible.name: card.title

    // The edge is opaque: the software renderer blends a translucent edge as tall as the card
    // one line at a time, and Qt's raster engine hands blends of more than about 96 lines to its
    // GUI thread pool and waits for them, for each side of every card in every frame. An opaque
    // edge is a plain fill, and looks the same over the page.
    Rectangle {
        width: card.width
        height: card.height
        radius: 14
        color: UtilityScreenStyle.cardBackground
        border.width: 1
        border.color: Qt.tint(UtilityScreenStyle.pageBackground, UtilityScreenStyle.borderColor)
    }

    Text {
        id: heading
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

    ColumnLayout {
        id: column
        x: card.leftPadding
        y: card.topPadding
        width: card.availableWidth
        spacing: 12
    }
}
