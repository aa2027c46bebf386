pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The alert of a screen model (none while `presenter` is null). A clicked button is recorded,
// then the dialog closes; the one report goes out when it has closed, so the click and the
// close arrive in a fixed order.
Dialog {
    id: dialog
    required property AlertPresenter presenter

    objectName: presenter ? presenter.alertId : ""
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape

    onClosed: if (presenter) presenter.closed()

    Connections {
        target: dialog.presenter
        function onAlertChanged() { dialog.follow() }
    }
    onPresenterChanged: follow()
    Component.onCompleted: follow()

    function follow() {
        const presented = presenter !== null && presenter.presented
        if (presented && !visible)
            open()
        else if (!presented && visible)
            close()
    }

    // The title comes from data: shown as plain text, never as markup.
    header: Label {
        objectName: "alert.title"
        text: dialog.presenter ? dialog.presenter.title : ""
        textFormat: Text.PlainText
        font.bold: true
        elide: Text.ElideRight
        padding: 12
        bottomPadding: 0
    }

    Label {
        objectName: "alert.message"
        visible: dialog.presenter !== null && dialog.presenter.hasMessage
        text: dialog.presenter ? dialog.presenter.message : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        width: Math.min(implicitWidth, 360)
    }

    footer: Row {
        spacing: 8
        padding: 12
        Repeater {
            objectName: "alert.buttons"
            model: dialog.presenter ? dialog.presenter.buttons : []
            Button {
                required property var modelData
                objectName: modelData.buttonId
                text: modelData.label
                Accessible.name: modelData.label
                readonly property bool destructive: modelData.role === "destructive"
                highlighted: modelData.role === "cancel"
                // A destructive button reads in red, on the style's own button.
                palette.buttonText: destructive ? "#b3261e" : dialog.palette.buttonText
                onClicked: {
                    dialog.presenter.choose(modelData.buttonId)
                    dialog.close()
                }
            }
        }
    }
}
