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
    }
}
