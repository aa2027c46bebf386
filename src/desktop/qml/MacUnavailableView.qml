import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// What a page shows when there is nothing to list: a symbol, a title, an optional description
// and an optional action button (shown when `actionText` is set; `action` is the owner's),
// centred across the page's width. Title and description are plain text. One accessible
// element holding its texts.
Item {
    id: unavailable

    property string symbol
    property string title
    /// Empty for none.
    property string description
    /// Empty for no button.
    property string actionText
    property string actionSymbol
    property string actionObjectName

    signal action()

    Layout.fillWidth: true
    Layout.preferredHeight: column.implicitHeight + 32
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 32
    Accessible.role: Accessible.StaticText
    Accessible.name: unavailable.description !== "" ? unavailable.title + ". " + unavailable.description : unavailable.title

    ColumnLayout {
        id: column
        y: 16
        width: Math.min(parent.width, 520)
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: unavailable.symbol
            color: SecondaryStyle.color
            size: 40
        }
        Label {
            objectName: "macUnavailable.title"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: unavailable.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 20
            font.bold: true
        }
        Label {
            objectName: "macUnavailable.description"
            visible: unavailable.description !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: unavailable.description
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }
        Button {
            id: actionButton
            objectName: unavailable.actionObjectName
            visible: unavailable.actionText !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: unavailable.actionText
            highlighted: true
            focusPolicy: Qt.StrongFocus
            icon.width: 0
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    visible: unavailable.actionSymbol !== ""
                    name: unavailable.actionSymbol
                    size: 15
                    color: "white"
                }
                Label {
                    text: unavailable.actionText
                    textFormat: Text.PlainText
                    color: "white"
                }
            }
            background: Rectangle {
                implicitHeight: 30
                radius: 6
                color: UtilityScreenStyle.accentBlue
                border.width: actionButton.visualFocus ? 2 : 0
                border.color: palette.highlight
            }
            onClicked: unavailable.action()
            Keys.onReturnPressed: unavailable.action()
            Keys.onEnterPressed: unavailable.action()
        }
    }
}
