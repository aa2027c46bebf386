import QtQuick

// The reference of the live-TV page benchmark: a bare ListView of channel rows (a logo loaded
// straight from its address, the name, a state line) as tall as the page's rows, with no
// bindings to a screen. `replaceRows` replaces the rows and starts the list at its top;
// `appendRows` adds rows at its end. Below the last row stands `footerHeight` of space, as the
// page has its loading indicator and its end below its rows, so a list scrolled to its end
// builds the rows appended into that space.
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

        width: ListView.view.width - 32
        height: 68
        radius: 8
        color: "white"
        Image {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            asynchronous: true
            sourceSize: Qt.size(80, 80)
            source: row.logo
        }
        Column {
            x: 64
            anchors.verticalCenter: parent.verticalCenter
            Text { text: row.name; textFormat: Text.PlainText; font.bold: true }
            Text { text: "Available"; textFormat: Text.PlainText; color: "green" }
        }
    }
}
