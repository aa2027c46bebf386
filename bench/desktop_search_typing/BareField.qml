import QtQuick
import QtQuick.Controls

// The reference of the search typing benchmark: a bare text field with nothing bound to it.
Item {
    readonly property alias field: field

    TextField {
        id: field
        objectName: "bare.field"
        x: 16
        y: 16
        width: parent.width - 32
        focus: true
    }
}
