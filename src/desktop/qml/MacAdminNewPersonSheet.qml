pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The new-person sheet: open exactly while `registration` (a new-person adapter) is set, 500
// wide, centred. Clicks outside close it only while nothing is typed; Escape goes through the
// form's "Cancel". `dismissed` asks the owner to let the registration go.
Popup {
    id: sheet

    property AdminNewPersonScreen registration: null

    signal dismissed()

    parent: Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(500, (parent ? parent.width : 500) - 24)
    padding: 0
    background: Rectangle {
        color: UtilityScreenStyle.pageBackground
        radius: 14
    }
    closePolicy: sheet.registration && sheet.registration.hasDraft ? Popup.NoAutoClose : Popup.CloseOnPressOutside
    visible: sheet.registration !== null
    onClosed: if (sheet.registration !== null) sheet.dismissed()
    // Each opening loads a new form over the new registration: its own states start off.
    onRegistrationChanged: {
        if (sheet.registration !== null)
            formLoader.setSource("MacAdminNewPersonForm.qml", { screen: sheet.registration })
        else
            formLoader.source = ""
    }

    FocusReturn {
        id: focusReturn
        popup: sheet
        fallback: sheet.parent
    }
    onAboutToShow: focusReturn.remember()
    onAboutToHide: focusReturn.giveBack()

    Loader {
        id: formLoader
        objectName: "mac.admin.createPerson.loader"
        width: sheet.availableWidth
        onLoaded: {
            const form = formLoader.item as MacAdminNewPersonForm
            if (form)
                form.dismissed.connect(sheet.dismissed)
        }
    }
}
