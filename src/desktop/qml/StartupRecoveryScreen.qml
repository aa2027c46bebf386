pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The screen of a window whose server cannot be reached: retry the same server, continue with
// the downloads on this computer, choose another server, or open the settings.
Pane {
    id: screen
    required property StartupRecovery recovery
    required property MacApplicationShell shell
    property bool showsEnvironmentOptions: false

    objectName: "root.recovery"
    padding: 0

    ScrollView {
        id: scroll
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        ColumnLayout {
            x: Math.max(0, (scroll.availableWidth - width) / 2)
            width: Math.min(460, scroll.availableWidth - 64)
            y: 32
            spacing: 16

            // A positioner, not a layout: its height follows the wrapped texts once they have
            // their width, so the button below them never reaches into the divider.
            Column {
                id: header
                spacing: 8
                Layout.fillWidth: true
                RowLayout {
                    width: header.width
                    spacing: 8
                    SymbolIcon {
                        name: "server.rack"
                        size: 18
                        color: screen.palette.windowText
                    }
                    Label {
                        objectName: "recovery.environment"
                        text: screen.recovery.environmentTitle
                        textFormat: Text.PlainText
                        font.bold: true
                        Layout.fillWidth: true
                    }
                }
                Label {
                    width: header.width
                    text: screen.recovery.environmentDetail
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: SecondaryStyle.color
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    width: header.width
                    spacing: 8
                    SymbolIcon {
                        name: "wifi.exclamationmark"
                        size: 18
                        color: screen.palette.windowText
                        Layout.alignment: Qt.AlignTop
                    }
                    Label {
                        objectName: "recovery.message"
                        text: screen.recovery.message
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                Button {
                    objectName: "recovery.retry"
                    text: qsTr("Retry this server")
                    highlighted: true
                    enabled: !screen.recovery.busy && !screen.recovery.checking
                    Accessible.name: text
                    onClicked: screen.recovery.retry()
                }
            }

            MenuSeparator { objectName: "recovery.divider"; Layout.fillWidth: true }

            SymbolIcon {
                name: "arrow.down.circle"
                size: 120
                color: screen.palette.mid
                Accessible.ignored: true
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                text: qsTr("Watch your downloads offline")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("No connection needed. Continue with the movies and episodes saved on this device.")
                textFormat: Text.PlainText
                color: SecondaryStyle.color
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Button {
                objectName: "recovery.offline"
                text: qsTr("Continue Offline")
                highlighted: true
                enabled: !screen.recovery.busy
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                onClicked: screen.recovery.continueOffline()
            }

            MenuSeparator { Layout.fillWidth: true }

            AbstractButton {
                id: disclosure
                objectName: "recovery.environments"
                text: qsTr("Choose another environment")
                enabled: !screen.recovery.busy
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Layout.fillWidth: true
                onClicked: screen.showsEnvironmentOptions = !screen.showsEnvironmentOptions
                contentItem: RowLayout {
                    Label {
                        text: disclosure.text
                        textFormat: Text.PlainText
                        color: SecondaryStyle.color
                        Layout.fillWidth: true
                    }
                    SymbolIcon {
                        objectName: "recovery.environments.chevron"
                        name: screen.showsEnvironmentOptions ? "chevron.up" : "chevron.down"
                        size: 14
                        color: SecondaryStyle.color
                    }
                }
                background: Rectangle {
                    color: "transparent"
                    border.width: disclosure.visualFocus ? 2 : 0
                    border.color: disclosure.palette.highlight
                    radius: 4
                }
            }

            ColumnLayout {
                objectName: "recovery.options"
                visible: screen.showsEnvironmentOptions
                spacing: 8
                Layout.fillWidth: true
                Repeater {
                    model: screen.recovery.options
                    delegate: Button {
                        id: option
                        required property var modelData
                        objectName: "recovery.option." + modelData.id
                        text: modelData.title
                        enabled: !screen.recovery.busy
                        Accessible.name: text
                        Layout.fillWidth: true
                        onClicked: screen.recovery.selectEnvironment(modelData.id)
                        contentItem: ColumnLayout {
                            spacing: 2
                            Label {
                                text: option.modelData.title
                                textFormat: Text.PlainText
                                font.bold: true
                                Layout.fillWidth: true
                            }
                            Label {
                                text: option.modelData.detail
                                textFormat: Text.PlainText
                                font.pixelSize: 12
                                color: SecondaryStyle.color
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "recovery.settings"
                text: qsTr("Settings")
                flat: true
                Accessible.name: text
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 32
                onClicked: screen.shell.openSettingsWindow()
            }
        }
    }
}
