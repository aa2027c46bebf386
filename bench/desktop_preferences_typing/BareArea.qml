import QtQuick
import QtQuick.Controls

// The reference of the taste-profile typing benchmark: a bare text area with nothing bound to
// it, as wide as the page's note field.
Item {
    TextArea {
        objectName: "bare.area"
        x: 16
        y: 16
        width: 800
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        focus: true
    }
}
