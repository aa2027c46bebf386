import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The console's list row that leads somewhere: one button (Tab reaches it, Space and Return press
// it) holding a leading poster (a source or a path given) or symbol badge (unless the symbol is
// "chevron.right"), the title, subtitle, badge and detail (plain text, wrapping), and a trailing
// chevron. The accent is the system blue in a dark palette, else the utility blue.
AbstractButton {
    id: row

    property string title
    property string subtitle
    property string symbol: "chevron.right"
    property string posterKind
    property string posterId
    property string posterPath
    property string badge
    property string detail
    readonly property color accent: AdminConsole.accent(UtilityScreenStyle.isDarkScheme)
    readonly property string leading: AdminConsole.leadingElement(row.posterKind !== "" && row.posterId !== "",
                                                                  row.posterPath !== "", row.symbol)

    text: row.title
    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 0
    topPadding: 8
    bottomPadding: 8
    implicitWidth: 320
    implicitHeight: row.contentItem.implicitHeight + row.topPadding + row.bottomPadding
    Accessible.role: Accessible.Button
    Accessible.name: row.text
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()


    background: Rectangle {
        radius: 8
        color: row.hovered || row.down ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.06) : "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: row.palette.highlight
    }

    contentItem: RowLayout {
        spacing: 12

        // The leading poster or symbol is not built before the row first shows it (a hidden one
        // would still be bound and moved with the list on every scroll step, in every row); once
        // built it stays, hidden while the row shows the other: a list reuses its rows for other
        // items as it scrolls, and a row that built and dropped its poster whenever it passed
        // between an item with a poster and one with a symbol would pay for both on most steps.
        // The loaded parts read the row through their component's context: bound components
        // are refused inside the rows a GridRow makes, so the linter is told these are meant.
        Loader {
            readonly property bool shown: row.leading === "poster"
            property bool built: false
            active: shown || built
            visible: shown
            onShownChanged: if (shown) built = true
            Component.onCompleted: if (shown) built = true
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: MacAdminPosterView {
                objectName: "mac.admin.row.poster"
                sourceKind: row.posterKind // qmllint disable unqualified
                sourceId: row.posterId // qmllint disable unqualified
                posterPath: row.posterPath // qmllint disable unqualified
                posterWidth: 44
            }
        }
        Loader {
            readonly property bool shown: row.leading === "symbol"
            property bool built: false
            active: shown || built
            visible: shown
            onShownChanged: if (shown) built = true
            Component.onCompleted: if (shown) built = true
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: Rectangle {
                objectName: "mac.admin.row.symbol"
                implicitWidth: 36
                implicitHeight: 36
                radius: 9
                color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.1) // qmllint disable unqualified
                Accessible.ignored: true
                SymbolIcon {
                    anchors.centerIn: parent
                    name: row.symbol // qmllint disable unqualified
                    color: row.accent // qmllint disable unqualified
                    size: 20
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Label {
                objectName: "mac.admin.row.title"
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "mac.admin.row.subtitle"
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            // The badge and the detail, as the leading element, are built once there is a text, then kept.
            Loader {
                Layout.fillWidth: true
                readonly property bool shown: row.badge !== ""
                property bool built: false
                active: shown || built
                visible: shown
                onShownChanged: if (shown) built = true
                Component.onCompleted: if (shown) built = true
                sourceComponent: Label {
                    objectName: "mac.admin.row.badge"
                    text: row.badge // qmllint disable unqualified
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: row.accent // qmllint disable unqualified
                }
            }
            Loader {
                Layout.fillWidth: true
                readonly property bool shown: row.detail !== ""
                property bool built: false
                active: shown || built
                visible: shown
                onShownChanged: if (shown) built = true
                Component.onCompleted: if (shown) built = true
                sourceComponent: Label {
                    objectName: "mac.admin.row.detail"
                    text: row.detail // qmllint disable unqualified
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                }
            }
        }
        SymbolIcon {
            objectName: "mac.admin.row.chevron"
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.right"
            color: SecondaryStyle.color
            size: 12
            Accessible.ignored: true
        }
    }
}
