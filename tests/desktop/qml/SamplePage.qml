pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop
import Vantrel.DesktopTests

// The sample screen's page, on the page base: its lifecycle and alert come from the base.
ScreenPage {
    id: page
    objectName: "sample.page"
    property SampleScreen screen
    adapter: screen

    Column {
        id: fields
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Label {
            objectName: "sample.title"
            text: page.screen ? page.screen.title : ""
            textFormat: Text.PlainText
            font.pixelSize: 20
        }
        TextField {
            objectName: "sample.query"
            width: 240
            text: page.screen ? page.screen.query : ""
            onTextEdited: page.screen.query = text
        }
        Label {
            objectName: "sample.count"
            text: page.screen ? String(page.screen.count) : ""
            textFormat: Text.PlainText
        }
        Button {
            objectName: "sample.increment"
            text: "Add one"
            onClicked: page.screen.increment()
        }
        Label {
            objectName: "sample.toolbar"
            text: ViewEnvironment.hasLibraryToolbar ? "In the library window" : "On its own"
            textFormat: Text.PlainText
            opacity: 0.7
        }
    }

    ListView {
        id: list
        objectName: "sample.titles"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: fields.bottom
        anchors.bottom: parent.bottom
        anchors.margins: 12
        clip: true
        model: page.screen ? page.screen.titles : null
        delegate: ItemDelegate {
            required property string itemId
            required property string title
            objectName: "sample.row." + itemId
            width: ListView.view.width
            text: title
            onClicked: page.screen.select(itemId)
        }
    }
}
