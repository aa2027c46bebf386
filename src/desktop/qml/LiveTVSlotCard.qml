import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One shared playback slot in the live-TV page's strip: its name, state, what it shows and who
// controls it. Clicking it, Space or Return selects it; the selected card is outlined in the
// accent colour.
AbstractButton {
    id: card

    property int slotNumber
    property string title
    property string stateTitle
    property string stateColor
    property string channelTitle
    property int viewerCount
    property bool canControl
    property bool hasController
    property string failureReason
    property bool isSelected

    objectName: "mac.liveTV.slot." + card.slotNumber
    focusPolicy: Qt.StrongFocus
    padding: 12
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
        color: card.isSelected ? Qt.alpha(card.palette.highlight, 0.12) : UtilityScreenStyle.cardBackground
        border.width: card.isSelected || card.activeFocus ? 2 : 1
        border.color: card.isSelected || card.activeFocus ? card.palette.highlight : Qt.alpha(card.palette.text, 0.12)
    }
    contentItem: ColumnLayout {
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            Label {
                text: card.title
                font.weight: Font.DemiBold
                textFormat: Text.PlainText
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            Label {
                objectName: card.objectName + ".state"
                text: card.stateTitle
                textFormat: Text.PlainText
                color: UtilityScreenStyle.systemColor(card.stateColor)
            }
        }
        Label {
            objectName: card.objectName + ".channel"
            Layout.fillWidth: true
            text: card.channelTitle !== "" ? card.channelTitle : qsTr("No channel selected yet")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            opacity: card.channelTitle !== "" ? 1 : 0.6
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            SymbolIcon {
                name: card.canControl ? "lock.open" : "lock"
                size: 13
                color: card.palette.placeholderText
            }
            Label {
                objectName: card.objectName + ".control"
                text: !card.hasController ? qsTr("Free") : card.canControl ? qsTr("You control this slot") : qsTr("Controlled by another viewer")
                textFormat: Text.PlainText
                font.pixelSize: 11
                opacity: 0.7
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            SymbolIcon {
                name: "person.2"
                size: 13
                color: card.palette.placeholderText
            }
            Label {
                text: card.viewerCount
                font.pixelSize: 11
                opacity: 0.7
            }
        }
        Label {
            visible: card.failureReason !== ""
            Layout.fillWidth: true
            text: card.failureReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: UtilityScreenStyle.systemColor("red")
        }
    }
}
