pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The "Account details" card of a person: the account's rows and "Edit account", or, while the
// model edits, the e-mail, display name and profile image fields, the validation line, the save
// status and "Cancel" / "Save". "Cancel" asks "Discard changes?" only when something changed;
// "Save" is offered only while the model can save. The model's toast ends the card. Every text
// from the server or the model is plain text.
ColumnLayout {
    id: section

    property AdminPersonScreen screen
    readonly property bool editing: section.screen ? section.screen.isEditingAccount : false
    readonly property bool hasDetail: section.screen ? section.screen.hasDetail : false

    objectName: "mac.admin.person.account"
    spacing: 18

    function cancel(): void {
        if (section.screen.hasUnsavedAccountChanges)
            discard.open()
        else
            section.screen.discardAccountChanges()
    }
    function textOf(value: var): string {
        return value !== null && value !== undefined ? String(value) : ""
    }

    MacAdminCard {
        title: qsTr("Account details")

        // The read-only rows.
        MacAdminLabeledRow {
            objectName: "mac.admin.person.account.email"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail
            label: qsTr("Email")
            value: section.screen ? section.screen.email : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.person.account.displayName"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail
            label: qsTr("Display Name")
            value: section.screen && section.screen.displayName !== null && section.screen.displayName !== undefined
                   ? String(section.screen.displayName) : qsTr("Not recorded")
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.person.account.admin"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail
            label: qsTr("Admin")
            value: section.screen && section.screen.isAdmin ? qsTr("Yes") : qsTr("No")
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.person.account.created"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail && section.screen.createdText !== ""
            label: qsTr("Created")
            value: section.screen ? section.screen.createdText : ""
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.person.account.updated"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail && section.screen.updatedText !== ""
            label: qsTr("Updated")
            value: section.screen ? section.screen.updatedText : ""
        }
        ColumnLayout {
            objectName: "mac.admin.person.account.profileImage"
            Layout.fillWidth: true
            visible: !section.editing && section.hasDetail && section.screen.profileImage !== null
                     && section.screen.profileImage !== undefined
            spacing: 4
            Label {
                text: qsTr("Profile image URL")
                font.pixelSize: 13
                color: SecondaryStyle.color
            }
            TextEdit {
                Layout.fillWidth: true
                text: section.screen ? section.textOf(section.screen.profileImage) : ""
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                activeFocusOnTab: true
                wrapMode: TextEdit.WrapAnywhere
                color: palette.text
                Accessible.name: qsTr("Profile image URL")
            }
        }
        Button {
            objectName: "mac.admin.person.account.edit"
            visible: !section.editing && section.hasDetail
            text: qsTr("Edit account")
            onClicked: section.screen.beginAccountEditing()
        }

        // The form.
        Repeater {
            model: section.editing ? [
                { key: "emailInput", caption: qsTr("Email") },
                { key: "displayNameInput", caption: qsTr("Display Name") },
                { key: "profileImageURLInput", caption: qsTr("Profile image URL") }
            ] : []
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
                    objectName: "mac.admin.person.account." + block.modelData.key
                    Layout.fillWidth: true
                    placeholderText: block.modelData.caption
                    Accessible.name: block.modelData.caption
                    text: section.screen ? section.screen[block.modelData.key] : ""
                    onTextEdited: section.screen[block.modelData.key] = field.text
                }
            }
        }
        Label {
            objectName: "mac.admin.person.account.validation"
            Layout.fillWidth: true
            visible: section.editing && section.screen.accountValidationMessage !== null
                     && section.screen.accountValidationMessage !== undefined
            text: section.screen ? section.textOf(section.screen.accountValidationMessage) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: SecondaryStyle.color
        }
        MacAdminStatusView {
            objectName: "mac.admin.person.account.status"
            visible: section.editing && (loading || error !== null)
            loading: section.screen ? section.screen.isSavingAccount : false
            error: section.screen ? section.screen.accountErrorMessage : null
            isEmpty: false
        }
        RowLayout {
            Layout.fillWidth: true
            visible: section.editing
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "mac.admin.person.account.cancel"
                text: qsTr("Cancel")
                onClicked: section.cancel()
            }
            Button {
                objectName: "mac.admin.person.account.save"
                text: qsTr("Save")
                highlighted: true
                enabled: section.screen ? section.screen.canSaveAccountChanges : false
                onClicked: section.screen.saveAccountChanges()
            }
        }

        Label {
            objectName: "mac.admin.person.account.toast"
            Layout.fillWidth: true
            visible: section.screen !== null && section.screen.toastMessage !== null
                     && section.screen.toastMessage !== undefined
            text: section.screen ? section.textOf(section.screen.toastMessage) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }

    MacAdminPersonConfirmDialog {
        id: discard
        objectName: "mac.admin.person.account.discard"
        parent: Overlay.overlay
        title: qsTr("Discard changes?")
        confirmText: qsTr("Discard")
        cancelText: qsTr("Keep editing")
        destructive: true
        onConfirmed: section.screen.discardAccountChanges()
    }
}
