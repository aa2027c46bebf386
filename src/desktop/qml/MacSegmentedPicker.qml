pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A segmented picker: a row of exclusive checkable buttons, one per option ({value, title}),
// the current value checked. Choosing a segment only reports it (`picked`); the owner changes
// `current`. `label` is the group's accessible name (not shown). Tab reaches each segment;
// Space or Return picks it.
RowLayout {
    id: picker

    property var options: []
    property string current
    property string label

    signal picked(string value)

    spacing: 0
    Accessible.role: Accessible.Grouping
    Accessible.name: picker.label

    ButtonGroup { id: group }

    Repeater {
        model: picker.options
        delegate: Button {
            id: segment
            required property var modelData
            required property int index
            objectName: picker.objectName + "." + segment.modelData.value
            text: segment.modelData.title
            checkable: true
            checked: picker.current === segment.modelData.value
            ButtonGroup.group: group
            focusPolicy: Qt.StrongFocus
            Layout.fillWidth: true
            Accessible.role: Accessible.RadioButton
            Accessible.name: segment.text
            Accessible.checked: segment.checked
            // The owner decides: the segment shows the model's value again until it changes.
            onClicked: {
                segment.checked = Qt.binding(() => picker.current === segment.modelData.value);
                if (picker.current !== segment.modelData.value)
                    picker.picked(segment.modelData.value);
            }
            Keys.onReturnPressed: segment.clicked()
            Keys.onEnterPressed: segment.clicked()
        }
    }
}
