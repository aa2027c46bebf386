import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The sign-in form of a signed-out library window. It signs in through the application
// (`shell.signIn`), shows the server in use with a way to the settings window, and the
// application's current issue. The fields are the form's own: a finished sign-in that left
// the application signed in empties the password, and so does leaving the form (which also
// unchecks "Show password"); the e-mail stays. Return submits while the button is enabled.
FocusScope {
    id: screen
    required property MacApplicationShell shell
    readonly property bool canSubmit: shell.signInAllowed(shell.busy, email.text, password.text)

    objectName: "mac.login"
    focus: true

    function submit() {
        if (screen.canSubmit) {
            screen.shell.signIn(email.text, password.text)
        }
    }
    function leave() {
        password.text = ""
        showPassword.checked = false
    }

    onVisibleChanged: if (!screen.visible) screen.leave()
    // The fields let Return and Enter through (after their `accepted`), so one handler here
    // serves the whole form.
    Keys.onReturnPressed: screen.submit()
    Keys.onEnterPressed: screen.submit()

    Connections {
        target: screen.shell
        function onSignInFinished(authenticated: bool) {
            if (authenticated) {
                password.text = ""
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: UtilityScreenStyle.authBackground
    }
    AuthHeaderCollage {
        anchors.fill: parent
        opacity: 0.16
    }

    Rectangle {
        id: card
        objectName: "mac.login.card"
        anchors.centerIn: parent
        width: Math.min(380, screen.width - 48 - 56) + 56
        height: Math.min(column.implicitHeight + 56, screen.height - 48)
        radius: 24
        color: UtilityScreenStyle.cardBackground
        border.color: UtilityScreenStyle.borderColor

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 28
            spacing: 16

            VantrelLogo {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 84
                Layout.preferredHeight: 100
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Sign in to Vantrel")
                font.bold: true
                font.pixelSize: 26
                wrapMode: Text.Wrap
            }
            TextField {
                id: email
                objectName: "mac.login.email"
                Layout.fillWidth: true
                focus: true
                placeholderText: qsTr("Email")
                Accessible.name: qsTr("Email")
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            TextField {
                id: password
                objectName: "mac.login.password"
                Layout.fillWidth: true
                placeholderText: qsTr("Password")
                Accessible.name: qsTr("Password")
                echoMode: showPassword.checked ? TextInput.Normal : TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            }
            CheckBox {
                id: showPassword
                objectName: "mac.login.showPassword"
                text: qsTr("Show password")
            }
            // The footer in the secondary style, the flat Settings button's label too.
            RowLayout {
                Layout.fillWidth: true
                Label {
                    objectName: "mac.login.environment"
                    text: screen.shell.environmentTitle
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: SecondaryStyle.color
                    Accessible.name: screen.shell.environmentTitle
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "mac.login.settings"
                    text: qsTr("Settings")
                    flat: true
                    palette.windowText: SecondaryStyle.color
                    onClicked: screen.shell.openSettingsWindow()
                }
            }
            Label {
                objectName: "mac.login.issue"
                Layout.fillWidth: true
                visible: text !== ""
                text: screen.shell.issueMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#c62828"
            }
            Button {
                id: submitButton
                objectName: "mac.login.submit"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                enabled: screen.canSubmit
                text: screen.shell.busy ? "" : qsTr("Sign In")
                Accessible.name: qsTr("Sign In")
                onClicked: screen.submit()

                contentItem: Text {
                    text: submitButton.text
                    textFormat: Text.PlainText
                    font: submitButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 8
                    color: submitButton.down ? UtilityScreenStyle.accentBlueDark : UtilityScreenStyle.accentBlue
                    opacity: submitButton.enabled || screen.shell.busy ? 1 : 0.45
                    border.width: submitButton.visualFocus ? 2 : 0
                    border.color: UtilityScreenStyle.accentBlueDark
                }

                ProgressSpinner {
                    objectName: "mac.login.spinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    running: screen.shell.busy
                    color: "white"
                }
            }
        }
    }
}
