import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The header of a title's insights page: its library poster (88 wide), beside it the name (a
// heading, bold), the subtitle in the secondary colour when there is one, and one button
// (`actionTitle`) that reports `activated`. Texts are plain.
RowLayout {
    id: header

    property string title
    property string subtitle
    property string sourceKind
    property string sourceId
    property string actionTitle
    /// The page key the button's objectName carries ("mac.admin.<page>.action").
    property string pageKey

    signal activated()

    Layout.fillWidth: true
    spacing: 20

    MacAdminPosterView {
        Layout.alignment: Qt.AlignVCenter
        sourceKind: header.sourceKind
        sourceId: header.sourceId
        posterWidth: 88
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 10

        Label {
            objectName: "mac.admin." + header.pageKey + ".title"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: header.title
        }
        Label {
            objectName: "mac.admin." + header.pageKey + ".subtitle"
            Layout.fillWidth: true
            visible: header.subtitle !== ""
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }
        Button {
            id: headerAction
            objectName: "mac.admin." + header.pageKey + ".action"
            text: header.actionTitle
            Keys.onReturnPressed: headerAction.clicked()
            Keys.onEnterPressed: headerAction.clicked()
            onClicked: header.activated()
        }
    }
}
