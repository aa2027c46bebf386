pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A titled pop-up picker of the live-TV filters over {value, title} entries ("All" first);
// choosing an entry reports its value and the picker shows what the model holds.
RowLayout {
    id: picker

    property string title
    property var options: []
    property string current

    signal picked(string value)

    spacing: 8

    Label {
        text: picker.title
    }
    ComboBox {
        id: box
        objectName: picker.objectName + ".box"
        Layout.fillWidth: true
        Layout.minimumWidth: 140
        model: picker.options
        textRole: "title"
        valueRole: "value"
        Accessible.name: picker.title
        currentIndex: {
            for (let i = 0; i < picker.options.length; ++i) {
                if (picker.options[i].value === picker.current)
                    return i;
            }
            return 0;
        }
        onActivated: index => picker.picked(picker.options[index].value)
        // The entries are names from the server (countries, categories): plain text, as the
        // style's entry draws it otherwise.
        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index
            objectName: picker.objectName + ".entry." + entry.index
            width: ListView.view.width
            text: entry.modelData.title
            font.weight: box.currentIndex === entry.index ? Font.DemiBold : Font.Normal
            highlighted: box.highlightedIndex === entry.index
            hoverEnabled: box.hoverEnabled
            contentItem: Text {
                text: entry.text
                textFormat: Text.PlainText
                font: entry.font
                color: entry.highlighted ? box.palette.highlightedText : box.palette.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
