import QtQuick

// The reference without the console's page frame: what the usage overview shows
// (`BareOverview.qml`), in a column of at most 1000 wide, centred, 24 from the top, on the page
// background.
Rectangle {
    id: page

    property var cards: []
    property string lastActivity

    color: "#f5f5f7"

    BareOverview {
        width: Math.min(1000, page.width - 48)
        x: (page.width - width) / 2
        y: 24
        cards: page.cards
        lastActivity: page.lastActivity
    }
}
