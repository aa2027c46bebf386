import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One title of the catalog insights: its poster (44 wide), the title and its recorded runtime,
// and the viewers and last-played lines, beside the heading when the row is wide enough (the
// heading at least 180, the figures 200, 20 apart) and under it otherwise; a bar draws the
// viewer count against `highest`, the list's largest. The whole row is one button; its texts
// are required, so a list's rows fill them from their roles.
AbstractButton {
    id: row

    required property string title
    required property string sourceKind
    required property string sourceId
    required property string runtimeText
    required property string viewersText
    required property string lastPlayedText
    required property real viewerCount
    property real highest: 0
    readonly property color accent: AdminConsole.accent(UtilityScreenStyle.isDarkScheme)
    readonly property bool wide: row.width - 44 - 16 - 16 - 24 >= 180 + 20 + 200

    text: row.title
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0
    topPadding: 8
    bottomPadding: 8
    implicitHeight: row.contentItem.implicitHeight + row.topPadding + row.bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    background: Rectangle {
        radius: 8
        color: row.hovered || row.down ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.06) : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: row.palette.highlight
    }

    contentItem: RowLayout {
        spacing: 16

        MacAdminPosterView {
            Layout.alignment: Qt.AlignTop
            sourceKind: row.sourceKind
            sourceId: row.sourceId
            posterWidth: 44
        }
        GridLayout {
            objectName: "mac.admin.catalog.texts"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            columns: row.wide ? 2 : 1
            columnSpacing: 20
            rowSpacing: 8

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: row.wide ? 180 : 0
                Layout.alignment: Qt.AlignTop
                spacing: 6
                Label {
                    objectName: "mac.admin.catalog.title"
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "mac.admin.catalog.runtime"
                    Layout.fillWidth: true
                    visible: row.runtimeText !== ""
                    text: row.runtimeText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
            }
            ColumnLayout {
                objectName: "mac.admin.catalog.metrics"
                Layout.preferredWidth: row.wide ? 200 : -1
                Layout.fillWidth: !row.wide
                Layout.alignment: Qt.AlignTop
                spacing: 6
                Label {
                    text: row.viewersText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
                Rectangle {
                    objectName: "mac.admin.catalog.bar"
                    Layout.preferredWidth: 160
                    implicitHeight: 6
                    radius: 3
                    color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.12)
                    Accessible.ignored: true
                    Rectangle {
                        height: parent.height
                        radius: 3
                        color: row.accent
                        width: Math.max(0, AdminConsole.barLength(row.viewerCount, row.highest, parent.width))
                    }
                }
                Label {
                    text: row.lastPlayedText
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
        }
    }
}
