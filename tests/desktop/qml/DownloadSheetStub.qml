import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Stands in for the download selection sheet: the presentation's title, Start and Cancel,
// reported to the sheet's answers object (`screen`, with `submit()` and `cancel()`).
FocusScope {
    id: sheet
    objectName: "stub.downloadSheet"

    property string title
    property QtObject screen: null

    implicitWidth: 400
    implicitHeight: 200
    focus: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        Label {
            objectName: "stub.downloadSheet.title"
            text: sheet.title
            textFormat: Text.PlainText
        }
        RowLayout {
            Button {
                objectName: "stub.downloadSheet.start"
                text: "Start"
                focus: true
                onClicked: sheet.screen.submit()
            }
            Button {
                objectName: "stub.downloadSheet.cancel"
                text: "Cancel"
                onClicked: sheet.screen.cancel()
            }
        }
    }
}
