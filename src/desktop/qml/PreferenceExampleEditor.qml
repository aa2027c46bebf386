pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One list of example titles of the taste profile in a group box: a library search whose
// titles are added with "Add example", each chosen example with its poster, title (the type
// until the title is known) and type and a remove button, and "Advanced identifiers", a
// disclosure holding the type picker, the identifier field (Return or "Add example" adds it;
// text that is no identifier shows "Enter a valid UUID." and stays) and every example's
// identifier, selectable. The box's state and lists are `box`'s.
GroupBox {
    id: editor

    property PreferenceExampleBox box
    property string mediaType: "movie"
    property bool expanded: false
    /// False while the box is far from the part of the page in view: its content leaves the
    /// scene (the box keeps its place and size), so frames do not walk what cannot be seen.
    property bool contentShown: true

    /// A chosen example's remove button: the row's key, never its place.
    signal removed(string itemId)

    Component.onDestruction: editor.box?.updateQuery("")

    function typeTitle(type: string): string {
        return type === "show" ? qsTr("Show") : qsTr("Movie");
    }
    function addIdentifier(): void {
        editor.box?.addIdentifier(editor.mediaType, rawID.text);
        if (editor.box && editor.box.rawID === "")
            rawID.text = "";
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

        TextField {
            id: field
            objectName: editor.objectName + ".search"
            Layout.fillWidth: true
            placeholderText: qsTr("Search library titles")
            Accessible.name: qsTr("Search library titles")
            // The field keeps its own text; a cleared search empties it.
            onTextEdited: editor.box?.updateQuery(field.text)
            Connections {
                target: editor.box
                function onChanged(): void {
                    if (editor.box.query === "" && field.text !== "")
                        field.text = "";
                }
            }
        }
        RowLayout {
            visible: editor.box?.isSearching ?? false
            ProgressSpinner { running: parent.visible }
            Label { text: qsTr("Searching…") }
        }
        Label {
            visible: (editor.box?.errorMessage ?? null) !== null
            text: editor.box?.errorMessage ?? ""
            textFormat: Text.PlainText
            color: "red"
        }
        Label {
            visible: editor.box?.showsEmptySearch ?? false
            text: qsTr("No matching titles")
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
        Repeater {
            model: editor.box?.hits ?? null
            delegate: RowLayout {
                id: hit
                required property string itemId
                required property string type
                required property string title
                required property string posterPath
                required property int index
                Layout.fillWidth: true
                spacing: 12
                MacArtworkView {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 36
                    path: hit.posterPath
                    Accessible.ignored: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: hit.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    Label {
                        text: editor.typeTitle(hit.type)
                        font.pixelSize: 11
                        color: SecondaryStyle.color
                    }
                }
                MacSymbolButton {
                    objectName: editor.objectName + ".addHit." + hit.index
                    text: qsTr("Add example")
                    Accessible.name: qsTr("Add %1").arg(hit.title)
                    onClicked: editor.box?.addHit(hit.itemId)
                }
            }
        }

        Label {
            visible: (editor.box?.examples.count ?? 0) === 0
            text: qsTr("No examples yet")
            color: SecondaryStyle.color
            font.pixelSize: 11
        }

        Repeater {
            model: editor.box?.examples ?? null
            delegate: RowLayout {
                id: row
                required property string itemId
                required property string type
                required property string title
                required property string posterPath
                required property int index
                Layout.fillWidth: true
                spacing: 12
                // A shown row fetches its title while it shows.
                Component.onCompleted: editor.box?.rowAppeared(row.itemId)
                Component.onDestruction: editor.box?.rowDisappeared(row.itemId)
                MacArtworkView {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 54
                    path: row.posterPath
                    Accessible.ignored: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: editor.objectName + ".title." + row.index
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    Label {
                        text: editor.typeTitle(row.type)
                        font.pixelSize: 11
                        color: SecondaryStyle.color
                    }
                }
                PreferenceRemoveButton {
                    objectName: editor.objectName + ".remove." + row.index
                    label: qsTr("Remove %1").arg(row.title)
                    help: qsTr("Remove example")
                    onClicked: editor.removed(row.itemId)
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
                visible: (editor.box?.validationMessage ?? "") !== ""
                text: editor.box?.validationMessage ?? ""
                color: "red"
            }
            Repeater {
                model: editor.box?.examples ?? null
                delegate: RowLayout {
                    id: line
                    required property string type
                    required property string identifier
                    Layout.fillWidth: true
                    Label { text: editor.typeTitle(line.type) }
                    TextEdit {
                        Layout.fillWidth: true
                        text: line.identifier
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
