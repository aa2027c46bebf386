pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The new-person form: "New person", the e-mail, display name, password and confirmation fields
// (the passwords masked unless "Show passwords" is on), the hint, the validation line once
// anything is typed, the model's error and success lines (plain text), and the buttons: "Cancel"
// (Escape; asks "Discard changes?" once anything is typed) and "Create" (Return, only while
// enabled). The whole button row is disabled during a creation.
ScreenPage {
    id: form

    property AdminNewPersonScreen screen
    property bool showsPasswords: false
    readonly property bool busy: form.screen ? form.screen.isRegistering : false
    readonly property int secretHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText

    signal dismissed()

    adapter: form.screen
    objectName: "mac.admin.createPerson.form"
    implicitWidth: 500
    implicitHeight: column.implicitHeight + 48
    background: null

    function cancel(): void {
        if (form.busy || !form.screen)
            return
        if (form.screen.hasDraft)
            discard.open()
        else
            form.dismissed()
    }
    function create(): void {
        if (form.screen && form.screen.canCreate && !form.busy)
            form.screen.create()
    }

    Connections {
        target: form.screen // qmllint disable
        function onFinished() { form.dismissed() }
    }

    Shortcut {
        sequence: "Escape"
        enabled: form.visible && !discard.visible
        onActivated: form.cancel()
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: form.width - 48
        spacing: 12

        Label {
            text: qsTr("New person")
            font.pixelSize: 22
            font.bold: true
        }

        Repeater {
            model: [
                { key: "email", caption: qsTr("Email"), secret: false },
                { key: "displayName", caption: qsTr("Display Name"), secret: false },
                { key: "password", caption: qsTr("Password"), secret: true },
                { key: "passwordConfirmation", caption: qsTr("Confirm password"), secret: true }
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
                    objectName: "mac.admin.createPerson." + block.modelData.key
                    Layout.fillWidth: true
                    placeholderText: block.modelData.caption
                    Accessible.name: block.modelData.caption
                    echoMode: block.modelData.secret && !form.showsPasswords ? TextInput.Password : TextInput.Normal
                    inputMethodHints: block.modelData.secret ? form.secretHints
                                                             : (block.modelData.key === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone)
                    text: form.screen ? form.screen[block.modelData.key] : ""
                    onTextEdited: if (form.screen) form.screen[block.modelData.key] = field.text
                    onAccepted: form.create()
                }
            }
        }

        CheckBox {
            id: showToggle
            /// What assistive tools read as the switch's value.
            readonly property string accessibleValue: form.showsPasswords ? qsTr("On") : qsTr("Off")
            objectName: "mac.admin.createPerson.showPasswords"
            text: qsTr("Show passwords")
            checked: form.showsPasswords
            onToggled: form.showsPasswords = !form.showsPasswords
            Accessible.name: qsTr("Show passwords")
            Accessible.description: showToggle.accessibleValue
            Keys.onReturnPressed: form.create()
            Keys.onEnterPressed: form.create()
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("Use at least 8 characters. The person can sign in with this password.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }

        Label {
            objectName: "mac.admin.createPerson.validation"
            Layout.fillWidth: true
            readonly property var message: form.screen ? form.screen.validationMessage : null
            visible: form.screen !== null && form.screen.hasDraft && message !== null && message !== undefined
            text: message !== null && message !== undefined ? String(message) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SecondaryStyle.color
        }

        MacAdminStatusView {
            objectName: "mac.admin.createPerson.status"
            Layout.fillWidth: true
            loading: false
            error: form.screen ? form.screen.errorMessage : null
            isEmpty: false
        }

        Label {
            objectName: "mac.admin.createPerson.success"
            Layout.fillWidth: true
            readonly property var message: form.screen ? form.screen.successMessage : null
            visible: message !== null && message !== undefined
            text: message !== null && message !== undefined ? String(message) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        RowLayout {
            objectName: "mac.admin.createPerson.buttons"
            Layout.fillWidth: true
            enabled: !form.busy
            spacing: 8
            Button {
                objectName: "mac.admin.createPerson.cancel"
                text: qsTr("Cancel")
                onClicked: form.cancel()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "mac.admin.createPerson.progress"
                visible: form.busy
                running: form.busy
                implicitWidth: 20
                implicitHeight: 20
            }
            Button {
                objectName: "mac.admin.createPerson.create"
                text: qsTr("Create")
                highlighted: true
                enabled: form.screen ? form.screen.canCreate : false
                onClicked: form.create()
                Keys.onReturnPressed: form.create()
                Keys.onEnterPressed: form.create()
            }
        }

        SnapshotCaptureBottomMarker {
            Layout.fillWidth: true
            visible: MacComponents.snapshotTesting()
            identifier: MacComponents.snapshotTesting() ? "mac.admin.createPerson.bottom" : ""
            markerHeight: 1
        }
    }

    MacAdminPersonConfirmDialog {
        id: discard
        objectName: "mac.admin.createPerson.discard"
        parent: form
        title: qsTr("Discard changes?")
        lines: []
        confirmText: qsTr("Discard")
        cancelText: qsTr("Keep editing")
        destructive: true
        onConfirmed: form.dismissed()
    }
}
