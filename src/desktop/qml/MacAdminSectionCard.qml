import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The clickable card of a console section (`AdminSection`) on the console's home: its symbol and title, its
// summary in the secondary colour, on the accent blue at 8 % in a rounded rectangle of radius 14,
// which is all one button (Tab reaches it, Space and Return press it). `compact` is the smaller
// form (at least 54 high, no least width) of the normal one (at least 240 × 100, 300 wide by
// preference).
AbstractButton {
    id: card

    /// The section's raw value: "library", "activity", "people" or "system".
    property string section
    readonly property string sectionTitle: AdminConsole.sectionTitle(card.section)
    readonly property string systemImage: AdminConsole.sectionSymbol(card.section)
    readonly property string summary: AdminConsole.sectionSummary(card.section)
    property bool compact: false
    readonly property real inset: card.compact ? 16 : 20

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: card.inset
    text: card.sectionTitle
    implicitWidth: Math.max(card.compact ? 0 : 240, card.compact ? card.contentItem.implicitWidth + 2 * card.inset : 300)
    implicitHeight: Math.max(card.compact ? 54 : 100, card.contentItem.implicitHeight + 2 * card.inset)
    Layout.minimumWidth: card.compact ? 0 : 240
    Layout.preferredWidth: card.implicitWidth
    Layout.minimumHeight: card.compact ? 54 : 100
    Accessible.role: Accessible.Button
    Accessible.name: card.sectionTitle
    Accessible.description: card.summary
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()

    background: Rectangle {
        objectName: "mac.admin.sectionCard.tint"
        radius: 14
        color: Qt.rgba(25 / 255, 61 / 255, 143 / 255, card.down ? 0.14 : card.hovered ? 0.11 : 0.08)
        border.width: card.visualFocus ? 2 : 0
        border.color: card.palette.highlight
    }

    contentItem: ColumnLayout {
            spacing: card.compact ? 6 : 12

            RowLayout {
                spacing: 8
                SymbolIcon {
                    name: card.systemImage
                    color: card.palette.windowText
                    size: card.compact ? 16 : 22
                }
                Label {
                    objectName: "mac.admin.sectionCard.title"
                    text: card.sectionTitle
                    textFormat: Text.PlainText
                    font.weight: card.compact ? Font.DemiBold : Font.Bold
                    font.pixelSize: card.compact ? 13 : 20
                }
            }
            Label {
                objectName: "mac.admin.sectionCard.summary"
                Layout.fillWidth: true
                text: card.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: SecondaryStyle.color
                font.pixelSize: card.compact ? 12 : 13
            }
        }
    }
