pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One list of people of the taste profile in a group box: a people search whose hits are
// added with "Add person" (`added`), then each chosen person with the role below the name when
// there is one, and a remove button. The box keeps no list: `people` comes from the draft and
// a removal reports the row's whole person (`removed`), never its place.
GroupBox {
    id: editor

    property var people: []
    property PreferencePeopleSearch search
    /// False while the box is far from the part of the page in view: its content leaves the
    /// scene (the box keeps its place and size), so frames do not walk what cannot be seen.
    property bool contentShown: true

    signal added(var person)
    signal removed(var person)

    Component.onDestruction: editor.search?.clearQuery()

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
            placeholderText: qsTr("Search people by name")
            Accessible.name: qsTr("Search people by name")
            // The field keeps its own text; a cleared search empties it.
            onTextEdited: editor.search?.updateQuery(field.text)
            Connections {
                target: editor.search
                function onChanged(): void {
                    if (editor.search.query === "" && field.text !== "")
                        field.text = "";
                }
            }
        }
        RowLayout {
            visible: editor.search?.isSearching ?? false
            ProgressSpinner { running: parent.visible }
            Label {
                objectName: editor.objectName + ".searching"
                text: qsTr("Searching people…")
            }
        }
        Label {
            visible: (editor.search?.errorMessage ?? null) !== null
            Layout.fillWidth: true
            text: editor.search?.errorMessage ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "red"
        }
        Label {
            objectName: editor.objectName + ".noMatches"
            visible: editor.search?.showsNoMatches ?? false
            text: qsTr("No matching people")
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
        Repeater {
            model: editor.search?.results ?? null
            delegate: RowLayout {
                id: hit
                required property string itemId
                required property string name
                required property string posterPath
                required property int index
                Layout.fillWidth: true
                // The person's picture in a 40-point circle; the person symbol until it loads,
                // when it fails or when the hit has none.
                Item {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Accessible.ignored: true
                    ArtworkImage {
                        id: picture
                        objectName: editor.objectName + ".picture." + hit.index
                        anchors.fill: parent
                        url: MacComponents.tmdbImageURL(hit.posterPath, "w185")
                        targetPixelSize: Qt.size(80, 80)
                        fillMode: Image.PreserveAspectCrop
                        visible: picture.phase === "success"
                    }
                    SymbolIcon {
                        anchors.fill: parent
                        visible: picture.phase !== "success"
                        name: "person.crop.circle"
                        size: 40
                        color: SecondaryStyle.color
                    }
                    // The box lies on the page's background (a group box draws none).
                    CornerMask {
                        anchors.fill: parent
                        radius: 20
                        color: picture.phase === "success" ? UtilityScreenStyle.pageBackground : "transparent"
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: hit.name
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                MacSymbolButton {
                    objectName: editor.objectName + ".add." + hit.index
                    text: qsTr("Add person")
                    Accessible.name: qsTr("Add %1").arg(hit.name)
                    onClicked: {
                        editor.added(editor.search.personFor(hit.itemId));
                        editor.search.clearQuery();
                    }
                }
            }
        }

        Label {
            visible: editor.people.length === 0
            text: qsTr("No people yet")
            color: SecondaryStyle.color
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
                    // Names and roles wrap: a line wider than the box would push the box's
                    // controls out of it.
                    Label {
                        objectName: editor.objectName + ".name." + row.index
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: editor.objectName + ".role." + row.index
                        visible: row.modelData.role !== ""
                        Layout.fillWidth: true
                        text: row.modelData.role
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: SecondaryStyle.color
                    }
                }
                PreferenceRemoveButton {
                    objectName: editor.objectName + ".remove." + row.index
                    label: qsTr("Remove %1").arg(row.modelData.name)
                    onClicked: editor.removed(row.modelData)
                }
            }
        }
    }
}
