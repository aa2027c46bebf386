pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The alert of a screen model (none while `presenter` is null). A clicked button is recorded,
// then the dialog closes; the one report goes out when it has closed, so the click and the
// close arrive in a fixed order.
//
// Keys: Tab moves between the buttons, Return (or Enter) presses the default button, Escape
// closes without a button. The default button is the first one without a role, else the
// cancel button; a destructive button never is, so Return cannot destroy anything. Once
// closed, the keyboard focus goes back to where it was, or to the item under the alert.
Dialog {
    id: dialog
    required property AlertPresenter presenter
    /// The widest a line of the title or message may be.
    readonly property real textWidth: Math.max(0, Math.min(360, (parent ? parent.width : 360) - 48 - leftPadding - rightPadding))
    /// Where the button that Return presses stands among the buttons, or -1 for none.
    readonly property int defaultIndex: {
        const buttons = presenter ? presenter.buttons : []
        const plain = buttons.findIndex(button => button.role === "")
        return plain >= 0 ? plain : buttons.findIndex(button => button.role === "cancel")
    }

    objectName: presenter ? presenter.alertId : ""
    modal: true
    focus: true
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape

    FocusReturn {
        id: focusReturn
        popup: dialog
        fallback: dialog.parent
    }
    onAboutToShow: focusReturn.remember()
    onClosed: {
        focusReturn.giveBack()
        if (presenter)
            presenter.closed()
    }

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

    // Records the button, then closes: the report goes out once closed.
    function choose(buttonId) {
        presenter.choose(buttonId)
        close()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.defaultIndex >= 0
        onActivated: dialog.choose(dialog.presenter.buttons[dialog.defaultIndex].buttonId)
    }

    // The title and message come from data: shown as plain text, never as markup, wrapped to
    // the alert's width. A column leaves out the message when there is none.
    Column {
        spacing: 8

        Label {
            objectName: "alert.title"
            text: dialog.presenter ? dialog.presenter.title : ""
            textFormat: Text.PlainText
            font.bold: true
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, dialog.textWidth)
        }

        // A long message scrolls inside the alert, with its scroll bar shown, rather than
        // pushing the alert out of the window.
        ScrollView {
            id: messageArea
            objectName: "alert.messageArea"
            readonly property bool overflows: message.implicitHeight > height
            visible: dialog.presenter !== null && dialog.presenter.hasMessage
            width: message.width + (overflows ? ScrollBar.vertical.width + 4 : 0)
            height: Math.min(message.implicitHeight, Math.max(48, (dialog.parent ? dialog.parent.height : 480) * 0.6 - 96))
            contentWidth: message.width
            clip: true
            ScrollBar.vertical.policy: overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded

            Label {
                id: message
                objectName: "alert.message"
                text: dialog.presenter ? dialog.presenter.message : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                width: Math.min(implicitWidth, dialog.textWidth)
            }
        }
    }

    footer: Row {
        visible: buttonRow.count > 0
        spacing: 8
        padding: 12
        topPadding: 4
        Repeater {
            id: buttonRow
            objectName: "alert.buttons"
            model: dialog.presenter ? dialog.presenter.buttons : []
            Button {
                id: button
                required property var modelData
                required property int index
                objectName: modelData.buttonId
                text: modelData.label
                Accessible.name: modelData.label
                readonly property bool destructive: modelData.role === "destructive"
                readonly property bool isDefault: index === dialog.defaultIndex
                highlighted: isDefault
                // The default button holds the focus when the alert opens.
                focus: isDefault
                // A destructive button reads in red, on the style's own button. Labels are
                // plain text like the rest of the alert.
                contentItem: Label {
                    text: button.text
                    textFormat: Text.PlainText
                    font: button.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: button.destructive ? "#b3261e" : button.highlighted ? button.palette.brightText : button.palette.buttonText
                }
                onClicked: dialog.choose(modelData.buttonId)
            }
        }
    }
}
