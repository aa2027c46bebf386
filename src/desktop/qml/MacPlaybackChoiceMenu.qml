pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A menu of the control bar: one row per entry of `rows` ({id, title, selected}), the selected
// one marked with a check mark. Choosing a row closes the menu, with any menu it stands in, and
// reports its id through `chosen`; the rows never mark themselves, the next `rows` do. Row items
// are named `<rowPrefix>.<id>`.
//
// The menu widens to its longest title within the window; a title longer than that ends in "…"
// and shows whole in a tool tip while its row is highlighted (by the pointer or the keys); the
// row's accessible name is always the whole title.
//
// Rows keep their identity by id: new marks or titles change the rows in place. The coordinator
// publishes a choice inside the call that made it, so rows made anew then would take the chosen
// row away while the menu handles its choice (the menu stayed open, its highlight on the first
// row).
MacFittingMenu {
    id: menu
    property var rows: []
    property string rowPrefix

    signal chosen(string id)

    onRowsChanged: menu.keepRows()
    Component.onCompleted: menu.keepRows()

    function keepRows(): void {
        const rows = menu.rows;
        let same = shown.count === rows.length;
        for (let index = 0; same && index < rows.length; ++index)
            same = shown.get(index).rowID === rows[index].id;
        if (same) {
            for (let index = 0; index < rows.length; ++index)
                shown.set(index, {rowTitle: rows[index].title, rowSelected: rows[index].selected});
            return;
        }
        shown.clear();
        for (const row of rows)
            shown.append({rowID: row.id, rowTitle: row.title, rowSelected: row.selected});
    }

    // A row's mark and title, as wide as the whole title whatever width the row has. A title
    // cut short shows whole in a tool tip while its row is pointed at.
    component RowContent: Item {
        id: content
        property string title
        property bool selected
        property color markColor
        property bool pointedAt

        implicitWidth: label.x + label.implicitWidth
        implicitHeight: Math.max(mark.implicitHeight, label.implicitHeight)
        SymbolIcon {
            id: mark
            x: 2
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 14
            color: content.markColor
            opacity: content.selected ? 1 : 0
        }
        Label {
            id: label
            x: mark.x + mark.width + 6
            width: content.width - label.x
            anchors.verticalCenter: parent.verticalCenter
            text: content.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            ToolTip.visible: content.pointedAt && label.truncated
            ToolTip.text: content.title
        }
    }

    ListModel {
        id: shown
    }

    Instantiator {
        model: shown
        delegate: MenuItem {
            id: row
            required property string rowID
            required property string rowTitle
            required property bool rowSelected
            objectName: menu ? menu.rowPrefix + "." + row.rowID : ""
            text: row.rowTitle
            Accessible.name: row.rowTitle
            // The row is a checkable entry to assistive technology, yet no checkable button: a
            // checkable one would check itself on a click. While accessibility is on, the button
            // publishes its own checkable and checked (both false) over these, when it is made,
            // when accessibility comes on and when either changes; the row's values go back.
            Accessible.checkable: true
            Accessible.checked: row.rowSelected
            Accessible.onCheckableChanged: Accessible.checkable = true
            Accessible.onCheckedChanged: Accessible.checked = Qt.binding(() => row.rowSelected)
            // Hovered also where the platform turns hover effects off: the tool tip needs it.
            hoverEnabled: true
            contentItem: RowContent {
                title: row.rowTitle
                selected: row.rowSelected
                markColor: row.palette.windowText
                pointedAt: (menu ? menu.opened : false) && row.highlighted
            }
            // Closed before the choice is handed on, so that a choice that changes which rows
            // there are closes the menu too.
            onTriggered: {
                menu.dismiss();
                menu.chosen(row.rowID);
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
        onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
    }
}
