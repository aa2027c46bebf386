pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The "Security & permissions" section of a person: the "Permissions", "Reset password" and
// "Delete user" cards and the model's toast. Each operation's button only opens its
// confirmation; the confirmation sends the model's action. The access button reads "Revoke admin
// access" for an administrator, else "Grant admin access" (also before the detail is loaded), and
// its confirmation is destructive only for an administrator. Texts from the model and the server
// are plain text.
ColumnLayout {
    id: section

    property AdminPersonScreen screen
    readonly property bool busyAccess: section.screen ? section.screen.isUpdatingAdminAccess : false
    readonly property bool busyDeleting: section.screen ? section.screen.isDeletingUser : false
    readonly property bool isAdmin: section.screen ? section.screen.isAdmin : false
    readonly property var email: section.screen && section.screen.hasDetail ? section.screen.email : null
    readonly property int secretHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText

    objectName: "mac.admin.person.security"
    spacing: 18

    function textOf(value: var): string {
        return value !== null && value !== undefined ? String(value) : ""
    }

    MacAdminCard {
        title: qsTr("Permissions")
        Button {
            objectName: "mac.admin.person.security.access"
            text: section.isAdmin ? qsTr("Revoke admin access") : qsTr("Grant admin access")
            enabled: !section.busyAccess && !section.busyDeleting
            onClicked: roleDialog.open()
        }
        MacAdminStatusView {
            objectName: "mac.admin.person.security.accessStatus"
            loading: false
            error: section.screen ? section.screen.accountErrorMessage : null
            isEmpty: false
        }
    }

    MacAdminCard {
        title: qsTr("Reset password")
        Repeater {
            model: [
                { key: "newPasswordInput", caption: qsTr("New password") },
                { key: "confirmNewPasswordInput", caption: qsTr("Confirm password") }
            ]
            delegate: ColumnLayout {
                id: block
                required property var modelData
                Layout.fillWidth: true
                spacing: 6
                Label {
                    text: block.modelData.caption
                    font.weight: Font.DemiBold
                }
                TextField {
                    id: field
                    objectName: "mac.admin.person.security." + block.modelData.key
                    Layout.fillWidth: true
                    placeholderText: block.modelData.caption
                    Accessible.name: block.modelData.caption
                    echoMode: TextInput.Password
                    inputMethodHints: section.secretHints
                    text: section.screen ? section.screen[block.modelData.key] : ""
                    onTextEdited: section.screen[block.modelData.key] = field.text
                }
            }
        }
        Button {
            objectName: "mac.admin.person.security.reset"
            text: qsTr("Reset password\u2026")
            enabled: section.screen ? section.screen.canResetPassword : false
            onClicked: passwordDialog.open()
        }
        MacAdminStatusView {
            objectName: "mac.admin.person.security.resetStatus"
            loading: section.screen ? section.screen.isResettingPassword : false
            error: section.screen ? section.screen.passwordResetErrorMessage : null
            isEmpty: false
        }
    }

    MacAdminCard {
        title: qsTr("Delete user")
        Button {
            objectName: "mac.admin.person.security.delete"
            text: qsTr("Delete user\u2026")
            palette.buttonText: "#c62828"
            Accessible.description: qsTr("Destructive")
            enabled: !section.busyAccess && !section.busyDeleting
            onClicked: deleteDialog.open()
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("The last administrator cannot be removed.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
        Label {
            objectName: "mac.admin.person.security.signOutWarning"
            Layout.fillWidth: true
            visible: section.screen ? section.screen.isInspectingCurrentUser : false
            text: qsTr("This will sign you out immediately.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
        MacAdminStatusView {
            objectName: "mac.admin.person.security.deleteStatus"
            loading: false
            error: section.screen ? section.screen.deleteUserErrorMessage : null
            isEmpty: false
        }
    }

    Label {
        objectName: "mac.admin.person.security.toast"
        Layout.fillWidth: true
        visible: section.screen !== null && section.screen.toastMessage !== null
                 && section.screen.toastMessage !== undefined
        text: section.screen ? section.textOf(section.screen.toastMessage) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
    }

    MacAdminPersonConfirmDialog {
        id: roleDialog
        objectName: "mac.admin.person.security.roleDialog"
        parent: Overlay.overlay
        title: qsTr("Change admin access?")
        lines: AdminPeopleText.confirmationLines(AdminPeopleText.AdminAccess, section.email)
        confirmText: qsTr("Confirm")
        destructive: section.isAdmin
        onConfirmed: section.screen.toggleAdminAccess()
    }
    MacAdminPersonConfirmDialog {
        id: deleteDialog
        objectName: "mac.admin.person.security.deleteDialog"
        parent: Overlay.overlay
        title: qsTr("Delete user?")
        lines: AdminPeopleText.confirmationLines(AdminPeopleText.Deletion, section.email)
        confirmText: qsTr("Delete user")
        destructive: true
        onConfirmed: section.screen.deleteUser()
    }
    MacAdminPersonConfirmDialog {
        id: passwordDialog
        objectName: "mac.admin.person.security.passwordDialog"
        parent: Overlay.overlay
        title: qsTr("Reset password?")
        lines: AdminPeopleText.confirmationLines(AdminPeopleText.PasswordReset, section.email)
        confirmText: qsTr("Reset password")
        destructive: true
        onConfirmed: section.screen.resetPassword()
    }
}
