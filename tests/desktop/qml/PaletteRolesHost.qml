import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The kinds of item a view reads a palette role in: plain items (at the top and inside a
// control, as the views nest them) and controls, and the views' own bar chart, whose bars are
// plain rectangles in the accent.
Item {
    id: host
    width: 400
    height: 300

    /// `item`'s colour of `role` in colour group `group` ("active", "inactive", "disabled").
    function roleColor(item, group, role) {
        return item.palette[group][role];
    }

    Item { objectName: "plain item" }
    Rectangle { objectName: "plain rectangle" }
    Text { objectName: "plain text"; textFormat: Text.PlainText }
    Pane {
        objectName: "pane"
        Rectangle { objectName: "plain rectangle in a pane" }
    }
    Label { objectName: "label" }
    Button { objectName: "button" }
    ItemDelegate { objectName: "item delegate" }
    MacAdminBarChart {
        objectName: "bar chart"
        width: 400
        entries: [{"label": "Plays", "value": 3}]
    }
}
