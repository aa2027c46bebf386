import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One shared playback slot in the live-TV page's strip: its name with an open lock when the
// user may steer it, what it shows (up to two lines), its state and how many watch it.
// Clicking it, Space or Return selects it; the selected card is outlined in the accent colour.
AbstractButton {
    id: card

    property int slotNumber
    property string title
    property string stateTitle
    property string channelTitle
    /// The number of viewers as the locale writes it ("1,234").
    property string viewerText
    property bool canControl
    property bool isSelected

    objectName: "mac.liveTV.slot." + card.slotNumber
    focusPolicy: Qt.StrongFocus
    padding: 16
    checkable: false
    Accessible.role: Accessible.Button
    Accessible.name: card.title
    Accessible.description: card.stateTitle
    Accessible.selectable: true
    Accessible.selected: card.isSelected
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()

    background: Rectangle {
        radius: 12
        color: card.isSelected ? Qt.alpha(card.palette.highlight, 0.14) : UtilityScreenStyle.cardBackground
        border.width: card.activeFocus ? 2 : 1
        border.color: card.isSelected || card.activeFocus ? card.palette.highlight : UtilityScreenStyle.borderColor
    }
    contentItem: ColumnLayout {
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: card.objectName + ".title"
                text: card.title
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            SymbolIcon {
                objectName: card.objectName + ".lock"
                name: card.canControl ? "lock.open" : "lock"
                size: 13
                // In the title's colour: whether the user may steer the slot is no aside.
                color: card.palette.windowText
            }
        }
        // Two lines at most, at least 32 high, the text at the top.
        Label {
            objectName: card.objectName + ".channel"
            Layout.fillWidth: true
            Layout.minimumHeight: 32
            verticalAlignment: Text.AlignTop
            text: card.channelTitle !== "" ? card.channelTitle : qsTr("No channel selected yet")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: card.objectName + ".state"
                Layout.fillWidth: true
                text: card.stateTitle
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SecondaryStyle.color
                elide: Text.ElideRight
            }
            SymbolIcon {
                objectName: card.objectName + ".viewersSymbol"
                name: "person.2"
                size: 13
                color: SecondaryStyle.color
            }
            Label {
                objectName: card.objectName + ".viewers"
                text: card.viewerText
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
        }
    }
}
