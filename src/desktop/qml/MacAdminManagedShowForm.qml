pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The form that starts following a show: its movie-database id (with a hint and a link to the
// movie database's TV search), an optional title, the model's add error, "Cancel" and "Add show".
// Return is "Add show" and Escape "Cancel", each only while that button is enabled. "Add show"
// sends one add and waits for it: the form closes when the model shows no add error afterwards,
// else stays with the error and the input. "Cancel" with anything typed asks "Discard changes?".
FocusScope {
    id: form

    property AdminManagedShowsScreen screen
    property alias identifier: identifierField.text
    property alias showTitle: titleField.text
    readonly property bool hasDraft: form.screen ? form.screen.hasDraft(form.identifier, form.showTitle) : false
    readonly property bool busy: form.screen ? form.screen.isAdding || form.screen.addWaiting : false
    readonly property bool canCancel: form.screen ? !form.screen.isAdding && !form.screen.addWaiting : true
    readonly property bool canAdd: form.screen ? form.screen.readsAsID(form.identifier) && !form.busy : false
    readonly property bool confirmsDiscard: discard.opened

    signal dismissRequested()

    function submit(): void {
        if (form.canAdd)
            form.screen.add(form.identifier, form.showTitle);
    }
    function cancel(): void {
        if (!form.canCancel)
            return;
        if (form.hasDraft)
            discard.open();
        else
            form.dismissRequested();
    }
    function reset(): void {
        identifierField.text = "";
        titleField.text = "";
        discard.close();
        identifierField.forceActiveFocus();
    }

    objectName: "mac.admin.addManagedShow"
    implicitWidth: 460
    implicitHeight: column.implicitHeight + 48
    Keys.onReturnPressed: form.submit()
    Keys.onEnterPressed: form.submit()
    Keys.onEscapePressed: form.cancel()

    Connections {
        target: form.screen
        function onAddFinished(succeeded: bool): void {
            if (succeeded)
                form.dismissRequested();
        }
    }

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: form.width - 48
        spacing: 16

        Label {
            text: qsTr("Add managed show")
            font.pixelSize: 22
            font.bold: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: qsTr("TMDB ID")
                font.weight: Font.DemiBold
            }
            TextField {
                id: identifierField
                objectName: "mac.admin.addManagedShow.identifier"
                Layout.fillWidth: true
                placeholderText: qsTr("TMDB ID")
                focus: true
                Accessible.name: qsTr("TMDB ID")
                Keys.onReturnPressed: form.submit()
                Keys.onEnterPressed: form.submit()
                Keys.onEscapePressed: form.cancel()
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Open the show on TMDB and copy the number from its page URL.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            Button {
                objectName: "mac.admin.addManagedShow.findLink"
                flat: true
                text: qsTr("Find a show on TMDB")
                onClicked: if (form.screen) MacComponents.openLink(form.screen.tvSearchURL)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Label {
                text: qsTr("Title")
                font.weight: Font.DemiBold
            }
            TextField {
                id: titleField
                objectName: "mac.admin.addManagedShow.title"
                Layout.fillWidth: true
                placeholderText: qsTr("Title")
                Accessible.name: qsTr("Title")
                Keys.onReturnPressed: form.submit()
                Keys.onEnterPressed: form.submit()
                Keys.onEscapePressed: form.cancel()
            }
        }
        MacAdminStatusView {
            objectName: "mac.admin.addManagedShow.status"
            loading: false
            error: form.screen ? form.screen.addErrorMessage : null
            isEmpty: false
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "mac.admin.addManagedShow.cancel"
                text: qsTr("Cancel")
                enabled: form.canCancel
                onClicked: form.cancel()
            }
            Item { Layout.fillWidth: true }
            BusyIndicator {
                objectName: "mac.admin.addManagedShow.progress"
                visible: form.busy
                running: form.busy
                implicitWidth: 20
                implicitHeight: 20
            }
            Button {
                objectName: "mac.admin.addManagedShow.add"
                text: qsTr("Add show")
                highlighted: true
                enabled: form.canAdd
                onClicked: form.submit()
            }
        }
        Item {
            objectName: "mac.admin.addManagedShow.bottom"
            visible: MacComponents.snapshotTesting()
            Layout.fillWidth: true
            implicitHeight: 1
        }
    }

    Dialog {
        id: discard
        objectName: "mac.admin.addManagedShow.discard"
        title: qsTr("Discard changes?")
        modal: true
        anchors.centerIn: parent
        closePolicy: Popup.CloseOnEscape
        onClosed: identifierField.forceActiveFocus()
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            Button {
                objectName: "mac.admin.addManagedShow.discardConfirm"
                Layout.bottomMargin: 12
                text: qsTr("Discard")
                palette.buttonText: "#c0392b"
                onClicked: {
                    discard.close();
                    form.dismissRequested();
                }
            }
            Button {
                objectName: "mac.admin.addManagedShow.keepEditing"
                Layout.bottomMargin: 12
                Layout.rightMargin: 12
                text: qsTr("Keep editing")
                focus: true
                onClicked: discard.close()
            }
        }
    }
}
