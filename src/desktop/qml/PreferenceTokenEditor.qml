pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One list of short values of the taste profile in a group box: a field for a value of the
// member's own (Return or "Add custom" hands it on trimmed, and the field empties), a menu of
// the suggestions not chosen yet, and one row per chosen value with its remove button. The box
// keeps no list: `values` comes from the draft and every change is reported (`added`,
// `removed`) with the stored value, never its shown text.
GroupBox {
    id: editor

    property string prompt
    property var values: []
    property var options: []
    /// How a stored value is shown: "" as it is, "language" by its name, "mood" translated.
    property string kind
    property PreferencesScreen screen
    property bool dark: false
    /// False while the box is far from the part of the page in view: its content leaves the
    /// scene (the box keeps its place and size), so frames do not walk what cannot be seen.
    property bool contentShown: true

    signal added(string value)
    signal removed(string value)

    function shown(value: string): string {
        if (editor.kind === "language" && editor.screen)
            return editor.screen.languageName(value);
        if (editor.kind === "mood")
            return qsTranslate("Recommendation mood", value);
        return value;
    }

    readonly property var openOptions: editor.options.filter(option => editor.values.indexOf(option) < 0)
    readonly property string trimmedInput: input.text.trim()

    function addInput(): void {
        const text = input.text.trim();
        if (text === "")
            return;
        editor.added(text);
        input.text = "";
    }

    Layout.fillWidth: true
    Accessible.role: Accessible.Grouping
    Accessible.name: editor.title

    // Sized by its column, which the box's padding and 8 more points surround.
    contentHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        visible: editor.contentShown
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            TextField {
                id: input
                objectName: editor.objectName + ".input"
                Layout.fillWidth: true
                placeholderText: editor.prompt
                Accessible.name: editor.title
                onAccepted: editor.addInput()
            }
            Button {
                id: suggestions
                objectName: editor.objectName + ".suggestions"
                visible: editor.options.length > 0
                text: qsTr("Suggested choices")
                Accessible.role: Accessible.ButtonMenu
                onClicked: menu.open()
                Keys.onReturnPressed: menu.open()
                Keys.onEnterPressed: menu.open()
                Menu {
                    id: menu
                    objectName: editor.objectName + ".suggestionsMenu"
                    y: suggestions.height
                    // The items exist only while the menu shows: a menu inserts each item with
                    // a walk of all the others, so a list of every language kept built cost
                    // a quadratic rebuild on each change of the chosen values.
                    Repeater {
                        model: menu.visible ? editor.openOptions : []
                        delegate: MenuItem {
                            required property string modelData
                            text: editor.shown(modelData)
                            onTriggered: editor.added(modelData)
                        }
                    }
                }
            }
            Button {
                objectName: editor.objectName + ".addCustom"
                text: qsTr("Add custom")
                enabled: editor.trimmedInput !== ""
                onClicked: editor.addInput()
            }
        }

        Repeater {
            model: editor.values
            delegate: Rectangle {
                id: row
                required property string modelData
                Layout.fillWidth: true
                implicitHeight: rowLayout.implicitHeight + 14
                radius: 8
                color: Qt.alpha(UtilityScreenStyle.accentBlue, 0.1)
                RowLayout {
                    id: rowLayout
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 7
                    anchors.bottomMargin: 7
                    SymbolIcon {
                        name: "checkmark"
                        size: 14
                        color: label.color
                    }
                    TextEdit {
                        id: label
                        Layout.fillWidth: true
                        text: editor.shown(row.modelData)
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        color: editor.dark ? "#0a84ff" : UtilityScreenStyle.accentBlue
                        activeFocusOnPress: false
                    }
                    PreferenceRemoveButton {
                        objectName: editor.objectName + ".remove." + row.modelData
                        label: qsTr("Remove %1").arg(editor.shown(row.modelData))
                        onClicked: editor.removed(row.modelData)
                    }
                }
            }
        }
    }
}
