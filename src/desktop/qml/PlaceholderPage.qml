import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The page of a route whose screen is not built yet: empty, naming the route in secondary
// text, wrapped within the page however long the name.
Page {
    id: page
    property string route

    objectName: "placeholder." + route

    Label {
        objectName: "placeholder.route"
        anchors.centerIn: parent
        // As wide as the page allows, the name centred in it: a width bound to a wrapped
        // label's own implicit width would change that width again.
        width: Math.max(0, parent.width - 48)
        text: page.route
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        horizontalAlignment: Text.AlignHCenter
        // Faint, yet readable on the page's background.
        color: SecondaryStyle.color
    }
}
