pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A menu of the control bar: one row per entry of `rows` ({id, title, selected}), the selected
// one marked with a check mark. Choosing a row closes the menu, with any menu it stands in, and
// reports its id through `chosen`; the rows never mark themselves, the next `rows` do. Row items
// are named `<rowPrefix>.<id>`.
//
// Rows keep their identity by id: new marks or titles change the rows in place. The coordinator
// publishes a choice inside the call that made it, so rows made anew then would take the chosen
// row away while the menu handles its choice (the menu stayed open, its highlight on the first
// row).
Menu {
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
            contentItem: Row {
                spacing: 6
                leftPadding: 2
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 14
                    color: row.palette.windowText
                    opacity: row.rowSelected ? 1 : 0
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.rowTitle
                    textFormat: Text.PlainText
                }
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
