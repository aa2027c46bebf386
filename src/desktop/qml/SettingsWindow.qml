pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The settings window, 460 wide, as high as its content: the server in use (a choice while the
// application is not busy) with its address, this window's own connection check with when it
// last landed, the signed-in account and the application's current issue. Showing the window
// starts the application (once); it never checks the server by itself, and hiding it stops and
// forgets its check.
ApplicationWindow {
    id: window
    required property MacApplicationShell shell
    readonly property string connection: shell.settingsConnectionState

    objectName: "settings"
    title: qsTr("Settings")
    width: 460
    minimumWidth: 460
    maximumWidth: 460
    height: form.implicitHeight + 2 * form.anchors.margins + 8

    onVisibleChanged: window.visible ? window.shell.settingsShown() : window.shell.settingsHidden()

    GridLayout {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        columns: 2
        columnSpacing: 12
        rowSpacing: 10

        Label {
            text: qsTr("Server")
        }
        ComboBox {
            id: server
            objectName: "mac.settings.server"
            Layout.fillWidth: true
            Accessible.name: qsTr("Server")
            model: window.shell.environmentTitles
            currentIndex: window.shell.environmentIndex
            enabled: !window.shell.busy
            onActivated: index => {
                window.shell.selectEnvironmentAt(index)
                // Show what the application reports, not the click.
                server.currentIndex = Qt.binding(() => window.shell.environmentIndex)
            }
        }
        Item { implicitWidth: 1 }
        Label {
            objectName: "mac.settings.environmentDetail"
            Layout.fillWidth: true
            text: window.shell.environmentDetail
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font.pixelSize: 12
            color: SecondaryStyle.color
        }

        Item { implicitWidth: 1 }
        RowLayout {
            spacing: 8
            Button {
                objectName: "mac.connection.check"
                text: qsTr("Check Connection")
                enabled: window.connection !== "checking"
                onClicked: window.shell.checkSettingsConnection()
            }
            ProgressSpinner {
                objectName: "mac.connection.checking"
                running: window.connection === "checking"
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
            }
            Label {
                visible: window.connection === "checking"
                text: qsTr("Checking\u2026")
            }
        }

        Label {
            visible: lastChecked.visible
            text: qsTr("Last checked")
        }
        Label {
            id: lastChecked
            objectName: "mac.connection.lastChecked"
            visible: text !== ""
            text: window.shell.settingsLastChecked
            font.pixelSize: 12
            color: SecondaryStyle.color
        }

        Item {
            implicitWidth: 1
            visible: status.visible
        }
        Label {
            id: status
            objectName: "mac.connection.status"
            Layout.fillWidth: true
            visible: window.connection === "available" || window.connection === "unavailable"
            text: window.connection === "available" ? "\u2713 " + qsTr("The server is reachable.")
                                                    : qsTr("The server could not be reached. Please try again.")
            color: window.connection === "available" ? "#2e7d32" : "#c62828"
            wrapMode: Text.Wrap
        }

        Label {
            visible: account.visible
            text: qsTr("Account")
        }
        Label {
            id: account
            objectName: "mac.settings.account"
            Layout.fillWidth: true
            visible: text !== ""
            text: window.shell.accountEmail
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }

        Label {
            objectName: "mac.settings.issue"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            visible: text !== ""
            text: window.shell.issueMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#c62828"
        }
    }
}
