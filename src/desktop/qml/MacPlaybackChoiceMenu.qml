pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A menu of the control bar: one row per entry of `rows` ({id, title, selected}), the selected
// one marked with a check mark. Choosing a row reports its id through `chosen`; the rows never
// mark themselves, the next `rows` do. Row items are named `<rowPrefix>.<id>`.
Menu {
    id: menu
    property var rows: []
    property string rowPrefix

    signal chosen(string id)

    Instantiator {
        model: menu.rows
        delegate: MenuItem {
            id: row
            required property var modelData
            objectName: menu ? menu.rowPrefix + "." + row.modelData.id : ""
            text: row.modelData.title
            Accessible.name: row.modelData.title
            // The row is a checkable entry to assistive technology, yet no checkable button: a
            // checkable one would check itself on a click. While accessibility is on, the button
            // publishes its own checkable and checked (both false) over these, when it is made,
            // when accessibility comes on and when either changes; the row's values go back.
            Accessible.checkable: true
            Accessible.checked: row.modelData.selected
            Accessible.onCheckableChanged: Accessible.checkable = true
            Accessible.onCheckedChanged: Accessible.checked = Qt.binding(() => row.modelData.selected)
            contentItem: Row {
                spacing: 6
                leftPadding: 2
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark"
                    size: 14
                    color: row.palette.windowText
                    opacity: row.modelData.selected ? 1 : 0
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.title
                    textFormat: Text.PlainText
                }
            }
            onTriggered: menu.chosen(row.modelData.id)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
        onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
    }
}
