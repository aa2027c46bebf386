import QtQuick
import QtQuick.Controls.Basic as Basic

Basic.Dialog {
    id: control

    header: Label {
        text: control.title
        visible: control.title
        elide: Label.ElideRight
        font.bold: true
        padding: 12
        background: Rectangle {
            x: 1; y: 1
            width: parent.width - 2
            height: parent.height - 1
            color: control.palette.window
        }
    }
    // Basic's footer is Basic's box, whose standard buttons would be Basic's.
    footer: DialogButtonBox {
        visible: count > 0
    }
}
