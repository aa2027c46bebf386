import QtQuick
import Vantrel.Desktop

// The stored credentials cannot be read (a locked keyring): "Try Again" reads them again.
UnavailableScreen {
    id: screen
    required property LibraryWindowState windowState

    objectName: "root.credentialsUnavailable"
    iconName: "lock.shield"
    title: qsTr("Credentials Unavailable")
    description: qsTr("Your saved credentials are temporarily unavailable. Unlock your keyring, then try again.")
    actionText: qsTr("Try Again")
    onAction: windowState.retryCredentials()
}
