import QtQuick

// The reference of the live-TV page benchmark: a bare ListView of channel rows with no bindings
// to a screen, no controls and no layouts. A row draws what the page's channel row draws in the
// benchmark's state, with plain items at the same places and sizes: its card, as tall as its
// lines, the logo framed 72 by 72 and loaded straight from its address, the name, the
// programme and its time when there are some, "Available", why Play is disabled (no slot is
// chosen) beside its symbol, and under them its three buttons (the disabled Play with its
// title on its panel, programme information and favourite each a square of the button colour
// under its symbol; the symbols from the "symbol" image provider the benchmark installs, drawn
// in the colour the page's button gives them). The colours are the Basic style's as the page
// shows them, the page's opacities carried in the colours (the squares stay translucent, as the
// page's are: the software renderer treats opaque and translucent fills differently).
// `replaceRows` replaces the rows and starts the list at its top; `appendRows` adds rows at its
// end. Below the last row stands `footerHeight` of space, as the page has its loading indicator
// and its end below its rows, so a list scrolled to its end builds the rows appended into that
// space. The benchmark places the list where the page's scroll view stands and gives it the page
// rows' margins, so that its rows are as wide as the page's and as many show.
ListView {
    id: list

    property real footerHeight: 0

    function appendRows(rows: var): void {
        for (let i = 0; i < rows.length; ++i)
            channels.append(rows[i]);
    }
    function replaceRows(rows: var): void {
        channels.clear();
        // Back to the top while empty, so that the new rows are laid out from there as in a
        // list shown anew: cleared while scrolled, a list would keep its first row where the
        // row at the old offset stood, far from the offsets the benchmark scrolls over.
        list.contentY = -list.topMargin;
        list.appendRows(rows);
    }

    // The page's background behind the cards.
    Window.onWindowChanged: {
        if (list.Window.window)
            list.Window.window.color = "#efefef";
    }

    // Rows end at the list's edges, as the page's scroll view ends them.
    clip: true
    model: ListModel { id: channels }
    footer: Item {
        width: 1
        height: list.footerHeight
    }
    spacing: 10
    topMargin: 16
    leftMargin: 16
    rightMargin: 16
    delegate: Rectangle {
        id: row
        required property string name
        required property string logo
        required property string program
        required property string range
        // Where the buttons' line begins, under the lines.
        readonly property real buttonsTop: lines.y + lines.height + 6

        width: list.width - list.leftMargin - list.rightMargin
        // As tall as its lines, as the page's rows are: padded 16, the logo's 72 at least.
        height: 16 + Math.max(72, lines.height + 6 + 40) + 16
        radius: 12
        color: "white"
        Image {
            x: 16
            y: 16
            width: 72
            height: 72
            asynchronous: true
            sourceSize: Qt.size(72, 72)
            fillMode: Image.PreserveAspectFit
            source: row.logo
        }
        Column {
            id: lines
            x: 104
            y: 16
            spacing: 6
            Text {
                text: row.name
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                color: "#26282a"
            }
            Text {
                visible: row.program !== ""
                text: row.program
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#26282a"
            }
            Text {
                visible: row.range !== ""
                text: row.range
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#9926282a"
            }
            Text {
                text: "Available"
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#1f7f37"
            }
            Text {
                leftPadding: 15
                text: "Choose a slot to watch this channel."
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: "#9926282a"
                Image {
                    y: 1
                    source: "image://symbol/info.circle/11/9926282a"
                }
            }
        }
        // The disabled Play: its panel, its symbol and its title.
        Rectangle {
            x: 104
            y: row.buttonsTop + 4
            width: 80
            height: 32
            radius: 8
            color: "#e0e0e0"
            border.width: 1
            border.color: "#24a0a0a0"
            Image {
                x: 12
                y: 8
                source: "image://symbol/play.fill/15/9926282a"
            }
            Text {
                x: 33
                y: 8
                text: "Play"
                textFormat: Text.PlainText
                color: "#9926282a"
            }
        }
        Rectangle {
            x: 192
            y: row.buttonsTop
            width: 40
            height: 40
            color: "#7fe0e0e0"
            Image {
                x: 11
                y: 11
                source: "image://symbol/info.circle/18/26282a"
            }
        }
        Rectangle {
            x: row.width - 56
            y: row.buttonsTop
            width: 40
            height: 40
            color: "#7fe0e0e0"
            Image {
                x: 11
                y: 11
                source: "image://symbol/star/18/26282a"
            }
        }
    }
}
