pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One list of example titles of the taste profile in a group box: each chosen example with
// its type and a remove button, and "Advanced identifiers", a disclosure holding the type
// picker, the identifier field (Return or "Add example" adds it; text that is no identifier
// shows "Enter a valid UUID." and stays) and every example's identifier, selectable.
GroupBox {
    id: editor

    property var examples: []
    property string mediaType: "movie"
    property bool expanded: false
    property string validationMessage

    signal added(string type, string id)
    signal removed(int index)

    readonly property var uuidPattern: /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/

    function typeTitle(type: string): string {
        return type === "show" ? qsTr("Show") : qsTr("Movie");
    }
    function addIdentifier(): void {
        const text = rawID.text.trim();
        if (!editor.uuidPattern.test(text)) {
            editor.validationMessage = qsTr("Enter a valid UUID.");
            return;
        }
        editor.added(editor.mediaType, text);
        rawID.text = "";
        editor.validationMessage = "";
    }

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
            visible: editor.examples.length === 0
            text: qsTr("No examples yet")
            color: editor.palette.placeholderText
            font.pixelSize: 11
        }

        Repeater {
            model: editor.examples
            delegate: RowLayout {
                id: row
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 12
                MacArtworkView {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 54
                    path: ""
                    Accessible.ignored: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: editor.typeTitle(row.modelData.type)
                        textFormat: Text.PlainText
                    }
                    Label {
                        text: editor.typeTitle(row.modelData.type)
                        font.pixelSize: 11
                        color: editor.palette.placeholderText
                    }
                }
                PreferenceRemoveButton {
                    objectName: editor.objectName + ".remove." + row.index
                    label: qsTr("Remove %1").arg(editor.typeTitle(row.modelData.type))
                    help: qsTr("Remove example")
                    onClicked: editor.removed(row.index)
                }
            }
        }

        Button {
            id: disclosure
            objectName: editor.objectName + ".advanced"
            flat: true
            text: qsTr("Advanced identifiers")
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            // This Qt has no expanded state for accessibility: the description says it.
            Accessible.description: editor.expanded ? qsTr("Expanded") : qsTr("Collapsed")
            Keys.onReturnPressed: disclosure.clicked()
            Keys.onEnterPressed: disclosure.clicked()
            onClicked: editor.expanded = !editor.expanded
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    name: editor.expanded ? "chevron.down" : "chevron.right"
                    size: 12
                    color: disclosure.palette.buttonText
                }
                Label { text: disclosure.text }
            }
        }

        ColumnLayout {
            visible: editor.expanded
            Layout.fillWidth: true
            spacing: 8
            MacSegmentedPicker {
                objectName: editor.objectName + ".type"
                label: qsTr("Type")
                options: [{ value: "movie", title: qsTr("Movie") }, { value: "show", title: qsTr("Show") }]
                current: editor.mediaType
                onPicked: value => editor.mediaType = value
            }
            RowLayout {
                Layout.fillWidth: true
                TextField {
                    id: rawID
                    objectName: editor.objectName + ".identifier"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Local library UUID")
                    Accessible.name: qsTr("Local library UUID")
                    onAccepted: editor.addIdentifier()
                }
                Button {
                    objectName: editor.objectName + ".addIdentifier"
                    text: qsTr("Add example")
                    enabled: rawID.text.trim() !== ""
                    Keys.onReturnPressed: editor.addIdentifier()
                    onClicked: editor.addIdentifier()
                }
            }
            Label {
                visible: editor.validationMessage !== ""
                text: editor.validationMessage
                color: "red"
            }
            Repeater {
                model: editor.examples
                delegate: RowLayout {
                    id: line
                    required property var modelData
                    Layout.fillWidth: true
                    Label { text: editor.typeTitle(line.modelData.type) }
                    TextEdit {
                        Layout.fillWidth: true
                        text: line.modelData.id
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: editor.palette.text
                    }
                }
            }
        }
    }
}
