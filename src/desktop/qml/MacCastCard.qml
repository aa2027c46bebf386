import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// One person of a "Cast & Crew" rail, 156 wide: the photo (2 : 3, 156 × 234, the placeholder
// without one), the name (two lines at most) and the roles joined with " · " (never cut: a long
// line makes the card taller). The name is the accessible name, the roles its description. A
// person without a movie-database id is shown but cannot be opened.
MacCardButton {
    id: card

    property string name
    property string profilePath
    /// Joined with " · "; empty for none.
    property string roles

    title: card.name
    implicitWidth: 156
    implicitHeight: column.implicitHeight
    Accessible.name: card.name
    Accessible.description: card.roles

    Column {
        id: column
        width: 156
        spacing: 6

        MacArtworkView {
            objectName: "macCastCard.photo"
            width: 156
            height: 234
            path: card.profilePath
        }
        Label {
            objectName: "macCastCard.name"
            width: 156
            text: card.name
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Label {
            objectName: "macCastCard.roles"
            visible: card.roles !== ""
            width: 156
            text: card.roles
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }
}
