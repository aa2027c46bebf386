import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A rail of the personal hub: its title, then what it will hold while it is empty (secondary,
// at most 420 wide, wrapped, 12 above and below), then its cards.
ColumnLayout {
    id: section

    property string title
    property string emptyText
    property bool showsEmptyText: false
    property alias model: rail.model
    property alias delegate: rail.delegate

    Layout.fillWidth: true
    spacing: 0

    MacMediaRail {
        id: rail
        objectName: section.objectName + ".rail"
        title: section.title
        Layout.fillWidth: true
    }
    Label {
        objectName: section.objectName + ".emptyText"
        visible: section.showsEmptyText
        Layout.maximumWidth: 420
        Layout.fillWidth: true
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        text: section.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: SecondaryStyle.color
    }
}
