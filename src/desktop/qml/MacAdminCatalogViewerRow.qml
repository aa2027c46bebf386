import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One viewer of a title: a known person is a row leading to the person's page (the last played
// date under the name); a viewer without a person is the name as plain text, neither
// focusable nor selectable. The recorded runtime follows when there is one, then a divider.
ColumnLayout {
    id: viewer

    required property string itemId
    required property string name
    required property string userId
    required property string subtitle
    required property string runtimeText

    signal selected(string userId)

    spacing: 6

    MacAdminNavigationRow {
        objectName: "mac.admin.viewer." + viewer.itemId
        visible: viewer.userId !== ""
        title: viewer.name
        subtitle: viewer.subtitle
        onClicked: viewer.selected(viewer.userId)
    }
    Label {
        objectName: "mac.admin.viewer.plain." + viewer.itemId
        Layout.fillWidth: true
        visible: viewer.userId === ""
        topPadding: 8
        text: viewer.name
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.weight: Font.DemiBold
    }
    MacAdminLabeledRow {
        visible: viewer.runtimeText !== ""
        label: qsTr("Recorded runtime")
        value: viewer.runtimeText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: UtilityScreenStyle.borderColor
    }
}
