import QtQuick
import Vantrel.Desktop

// A title's poster tile in a 156-wide column: the poster (2 : 3), the title (two lines at
// most, 34 high) and an optional subtitle (two lines at most, 28 high). The whole column is
// one button; `clicked` is the page's to handle (it does not navigate by itself). `route`
// travels with the card for its owner.
MacCardButton {
    id: card

    property string path
    /// The second line; empty for none.
    property string subtitle
    property var route: null

    implicitWidth: 156
    implicitHeight: column.implicitHeight
    Accessible.description: card.subtitle

    Column {
        id: column
        width: 156
        spacing: 7

        MacArtworkView {
            width: 156
            height: 234
            path: card.path
        }
        // Plain `Text` in the card's font and text colour (what a `Label` would take from the
        // card), which a grid builds faster.
        Text {
            objectName: "macPosterCard.title"
            width: 156
            height: 34
            text: card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            font.family: card.font.family
            font.pixelSize: 13
            font.weight: Font.Medium
            color: card.palette.windowText
        }
        Text {
            objectName: "macPosterCard.subtitle"
            visible: card.subtitle !== ""
            width: 156
            height: 28
            text: card.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            verticalAlignment: Text.AlignTop
            font.family: card.font.family
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }
}
