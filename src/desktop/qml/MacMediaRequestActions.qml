import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The "Request Status" box of a movie-database page, at most 760 wide against the leading
// edge: a busy indicator while a request is sent or withdrawn, the one status line, the
// primary button (accent, enabled by `isPrimaryEnabled` alone) and the remove button when
// `removeTitle` is given, in a row 12 apart when they fit, else stacked 10 apart, and the last
// error in red, selectable. It keeps no state: the page passes every value.
Item {
    id: box

    property string statusLine
    property string primaryTitle
    property string primarySymbol
    property bool isPrimaryEnabled: false
    property bool isBusy: false
    /// Null: no remove button.
    property var removeTitle: null
    property bool isRemoving: false
    /// Null: no error line (an empty text still takes its line).
    property var error: null

    signal primary()
    signal remove()

    implicitHeight: group.implicitHeight
    Layout.fillWidth: true
    Layout.preferredHeight: group.implicitHeight

    GroupBox {
        id: group
        objectName: "mac.media.request"
        title: qsTr("Request Status")
        width: Math.min(760, box.width)
        contentWidth: Math.max(0, group.width - group.leftPadding - group.rightPadding)
        contentHeight: column.implicitHeight + 12

        ColumnLayout {
            id: column
            x: 6
            y: 6
            width: Math.max(0, group.availableWidth - 12)
            spacing: 12

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                BusyIndicator {
                    objectName: "mac.media.request.busy"
                    visible: box.isBusy
                    running: box.isBusy
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                }
                Label {
                    objectName: "mac.media.request.status"
                    text: box.statusLine
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Accessible.name: box.statusLine
                }
            }

            MacFirstFittingLayout {
                objectName: "mac.media.request.buttons"
                spacing: 12
                stackedSpacing: 10
                Layout.fillWidth: true

                MacSymbolButton {
                    objectName: "mac.media.request.primary"
                    text: box.primaryTitle
                    symbol: box.primarySymbol
                    prominent: true
                    enabled: box.isPrimaryEnabled
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    onClicked: box.primary()
                }
                MacSymbolButton {
                    objectName: "mac.media.request.remove"
                    visible: box.removeTitle !== null && box.removeTitle !== undefined
                    text: box.removeTitle ?? ""
                    enabled: !box.isRemoving
                    Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                    onClicked: box.remove()
                }
            }

            TextEdit {
                objectName: "mac.media.request.error"
                visible: box.error !== null && box.error !== undefined
                text: box.error ?? ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                activeFocusOnTab: true
                wrapMode: TextEdit.Wrap
                color: UtilityScreenStyle.systemColor("red")
                selectionColor: palette.highlight
                selectedTextColor: palette.highlightedText
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
