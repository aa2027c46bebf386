import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A row of the live-TV country browser: a flag or nothing, the name, a count or nothing, and a
// chevron; clicking it, Space or Return opens the next level.
AbstractButton {
    id: row

    property string leading
    property string trailing

    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: row.text
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    background: Rectangle {
        radius: 8
        color: UtilityScreenStyle.cardBackground
        border.width: row.activeFocus ? 2 : 0
        border.color: row.palette.highlight
    }
    // Every part in the colour of the texts (a label's: the window text).
    contentItem: RowLayout {
        spacing: 8
        Label {
            objectName: row.objectName + ".leading"
            visible: row.leading !== ""
            text: row.leading
            textFormat: Text.PlainText
            Layout.leftMargin: 12
        }
        Label {
            objectName: row.objectName + ".name"
            text: row.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            Layout.fillWidth: true
            Layout.leftMargin: row.leading !== "" ? 0 : 12
        }
        Label {
            objectName: row.objectName + ".trailing"
            visible: row.trailing !== ""
            text: row.trailing
            textFormat: Text.PlainText
        }
        SymbolIcon {
            objectName: row.objectName + ".chevron"
            name: "chevron.right"
            size: 12
            color: row.palette.windowText
            Layout.rightMargin: 12
        }
    }
}
