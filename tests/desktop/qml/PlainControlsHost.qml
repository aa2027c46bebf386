import QtQuick
import QtQuick.Controls

// Every control of the application's style with a text that looks like markup, a rich text
// and a picture that name a loopback address, for the style and engine test.
Item {
    id: host

    property string hostile
    property url pictureAddress
    property bool tooltipShown: false

    width: 640
    height: 1100

    Column {
        spacing: 4
        Button { objectName: "host.button"; text: host.hostile; ToolTip.text: host.hostile; ToolTip.visible: host.tooltipShown }
        ToolButton { text: host.hostile }
        RoundButton { text: host.hostile }
        TabButton { text: host.hostile }
        ItemDelegate { text: host.hostile }
        CheckBox { text: host.hostile }
        RadioButton { text: host.hostile }
        Switch { text: host.hostile }
        Label { text: host.hostile }
        GroupBox { title: host.hostile }
        ComboBox {
            objectName: "host.combo"
            textRole: "title"
            model: [{ title: host.hostile }, { title: host.hostile }]
        }
        MenuBar {
            Menu { title: host.hostile }
        }
        TextField { placeholderText: host.hostile }
        TextArea { placeholderText: host.hostile }
        DialogButtonBox {
            standardButtons: DialogButtonBox.Ok
            Component.onCompleted: standardButton(DialogButtonBox.Ok).text = host.hostile
        }
        Text {
            objectName: "host.rich"
            textFormat: Text.RichText
            text: "<img src='" + host.pictureAddress + "'>"
        }
        Image {
            objectName: "host.picture"
            source: host.pictureAddress
        }
    }
    Menu {
        objectName: "host.menu"
        MenuItem { text: host.hostile }
        Action { text: host.hostile }
        Menu { title: host.hostile }
    }
    Dialog {
        id: dialog
        objectName: "host.dialog"
        title: host.hostile
        y: 560
        standardButtons: Dialog.Ok
        Component.onCompleted: dialog.standardButton(Dialog.Ok).text = host.hostile
    }
}
