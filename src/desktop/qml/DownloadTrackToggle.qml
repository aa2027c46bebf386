import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A check box row of the download selection sheet: the option's label and detail line (plain
// text). It never changes itself: `checked` is the model's, and a click (or Space) only reports
// `toggled`, so the box shows the old state until the model publishes the new one.
CheckBox {
    id: toggle

    property string identifier
    property string label
    property string detail

    signal chosen()

    objectName: toggle.identifier
    checkable: false
    focusPolicy: Qt.StrongFocus
    text: toggle.label
    Accessible.name: toggle.label
    Accessible.description: toggle.detail
    Accessible.checkable: true
    Accessible.checked: toggle.checked
    onClicked: toggle.chosen()

    contentItem: ColumnLayout {
        spacing: 4
        Label {
            leftPadding: toggle.indicator.width + toggle.spacing
            text: toggle.label
            textFormat: Text.PlainText
        }
        Label {
            leftPadding: toggle.indicator.width + toggle.spacing
            visible: toggle.detail !== ""
            text: toggle.detail
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }
}
