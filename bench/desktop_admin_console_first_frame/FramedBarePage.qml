import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// The reference inside the console's page frame: what the usage overview shows
// (`BareOverview.qml`, bare items) as the fixed part of the frame every console page is built
// in (`MacAdminPage`: the page base, its background, the lazy list that holds the column, the
// offset memory), as the overview page puts its own parts there. No adapter: nothing loads.
MacAdminPage {
    id: page

    property var cards: []
    property string lastActivity

    title: "Usage overview"
    identifier: "mac.admin.bench.framedOverview"

    BareOverview {
        Layout.fillWidth: true
        cards: page.cards
        lastActivity: page.lastActivity
    }
}
