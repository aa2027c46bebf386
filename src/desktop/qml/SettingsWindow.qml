import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The settings window until the settings screen lands: the server in use and this window's
// own connection check.
ApplicationWindow {
    id: window
    required property MacApplicationShell shell

    objectName: "settings"
    title: qsTr("Settings")
    width: 560
    height: 360
    minimumWidth: 420
    minimumHeight: 240

    onVisibleChanged: if (visible) shell.settingsShown()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            text: qsTr("Server")
            font.bold: true
        }
        Label {
            objectName: "settings.environment"
            text: window.shell.environmentTitle
            textFormat: Text.PlainText
        }
        Label {
            objectName: "settings.connection"
            text: qsTr("Connection: %1").arg(window.shell.settingsConnectionState)
            textFormat: Text.PlainText
        }
        Button {
            objectName: "settings.check"
            text: qsTr("Check Connection")
            onClicked: window.shell.checkSettingsConnection()
        }
        Item { Layout.fillHeight: true }
    }
}
