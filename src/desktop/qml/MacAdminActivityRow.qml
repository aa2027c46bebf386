import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One entry of the activity feed: a button (Tab reaches it, Space and Return press it) holding
// the type's symbol in the entry's tint on a tinted rounded square, the title, the episode line
// (only with one), the metadata line, the type title in the tint with the time of day, and a
// trailing chevron, on the card colour. Texts from data are plain.
AbstractButton {
    id: row

    property string title
    property string episode
    property string metadata
    property string typeTitle
    property string time
    property string symbol
    /// Colours of the light and dark palettes; null or undefined for the secondary text colour.
    property var lightTint: null
    property var darkTint: null
    readonly property var chosenTint: UtilityScreenStyle.isDarkScheme ? row.darkTint : row.lightTint
    readonly property color tint: row.chosenTint === null || row.chosenTint === undefined
                                  ? SecondaryStyle.color : row.chosenTint

    text: row.title
    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 12
    implicitWidth: 320
    implicitHeight: row.contentItem.implicitHeight + row.topPadding + row.bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: row.text
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    background: Rectangle {
        radius: 16
        color: UtilityScreenStyle.cardBackground
        border.width: row.visualFocus ? 2 : 0
        border.color: row.palette.highlight
    }

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            objectName: "mac.admin.activity.row.icon"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 38
            implicitHeight: 38
            radius: 11
            color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, 0.12)
            Accessible.ignored: true
            SymbolIcon {
                anchors.centerIn: parent
                name: row.symbol
                color: row.tint
                size: 20
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 6

            Label {
                objectName: "mac.admin.activity.row.title"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
                font.pixelSize: 14
            }
            Label {
                objectName: "mac.admin.activity.row.episode"
                Layout.fillWidth: true
                visible: row.episode !== ""
                text: row.episode
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: SecondaryStyle.color
            }
            Label {
                objectName: "mac.admin.activity.row.metadata"
                Layout.fillWidth: true
                text: row.metadata
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            RowLayout {
                spacing: 6
                Label {
                    objectName: "mac.admin.activity.row.type"
                    text: row.typeTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: row.tint
                }
                Label {
                    objectName: "mac.admin.activity.row.time"
                    visible: row.time !== ""
                    text: row.time
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
            }
        }
        SymbolIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.right"
            color: SecondaryStyle.color
            size: 12
            Accessible.ignored: true
        }
    }
}
