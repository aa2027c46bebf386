import QtQuick
import QtQuick.Controls
import Vantrel.DesktopTests

Page {
    id: page
    objectName: "sample.page"
    property SampleScreen screen

    StackView.onActivated: screen.appeared(page)
    StackView.onDeactivated: screen.disappeared(page)

    Column {
        anchors.fill: parent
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
    }
}
