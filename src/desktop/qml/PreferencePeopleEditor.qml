pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One list of people of the taste profile in a group box: each chosen person with the role
// below the name when there is one, and a remove button. The box keeps no list: `people`
// comes from the draft and a removal is reported by the row's place (`removed`).
GroupBox {
    id: editor

    property var people: []

    signal removed(int index)

    Layout.fillWidth: true
    Accessible.role: Accessible.Grouping
    Accessible.name: editor.title

    // Sized by its column, which the box's padding and 8 more points surround.
    contentHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 12

        Label {
            visible: editor.people.length === 0
            text: qsTr("No people yet")
            color: editor.palette.placeholderText
            font.pixelSize: 11
        }

        Repeater {
            model: editor.people
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                    }
                    Label {
                        visible: row.modelData.role !== ""
                        text: row.modelData.role
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        color: editor.palette.placeholderText
                    }
                }
                PreferenceRemoveButton {
                    objectName: editor.objectName + ".remove." + row.index
                    label: qsTr("Remove %1").arg(row.modelData.name)
                    onClicked: editor.removed(row.index)
                }
            }
        }
    }
}
