import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The plain detail of one movie list entry (the window's selected movie): title, year,
// tagline, overview (selectable and copyable) and genres, as plain text, in a column at most
// 720 wide with 32 of padding on every side, centred in the view, which scrolls. `movie` is the
// map of its lines (`LegacyMovieList.movie`): `year` empty and `tagline`, `genres` null for none.
ScrollView {
    id: detail

    property var movie: ({})
    readonly property bool hasTagline: detail.movie.tagline !== null && detail.movie.tagline !== undefined
    readonly property bool hasGenres: detail.movie.genres !== null && detail.movie.genres !== undefined

    objectName: "macMovieDetailView"
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    Item {
        width: detail.availableWidth
        implicitHeight: lines.implicitHeight + 64

        ColumnLayout {
            id: lines
            x: Math.max(32, (parent.width - width) / 2)
            y: 32
            width: Math.max(0, Math.min(720, parent.width - 64))
            spacing: 18

            Label {
                objectName: "macMovieDetailView.title"
                Layout.fillWidth: true
                text: detail.movie.title ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 26
                font.bold: true
            }
            Label {
                objectName: "macMovieDetailView.year"
                visible: text !== ""
                text: detail.movie.year ?? ""
                textFormat: Text.PlainText
                color: SecondaryStyle.color
            }
            Label {
                objectName: "macMovieDetailView.tagline"
                visible: detail.hasTagline
                Layout.fillWidth: true
                text: detail.hasTagline ? detail.movie.tagline : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 17
                color: SecondaryStyle.color
            }
            TextEdit {
                objectName: "macMovieDetailView.overview"
                Layout.fillWidth: true
                text: detail.movie.overview ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                wrapMode: TextEdit.Wrap
                color: detail.palette.windowText
                selectionColor: detail.palette.highlight
                selectedTextColor: detail.palette.highlightedText
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "macMovieDetailView.genres"
                visible: detail.hasGenres
                Layout.fillWidth: true
                text: detail.hasGenres ? detail.movie.genres : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
        }
    }
}
