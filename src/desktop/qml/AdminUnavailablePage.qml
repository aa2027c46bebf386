import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The console's page for a saved item it can no longer find, with a way back when the console
// gives one (the button steps the console back once per press).
ScreenPage {
    id: page
    property AdminConsoleLinks screen
    readonly property bool canReturn: page.screen !== null && page.screen.canReturn

    objectName: "mac.admin.unavailable"
    title: qsTr("Item unavailable")
    background: Rectangle { color: page.palette.window }

    MacUnavailableView {
        anchors.centerIn: parent
        width: parent.width
        symbol: "doc.questionmark"
        title: qsTr("Item unavailable")
        description: qsTr("This saved item is no longer available. Return to the previous page, refresh its list, and select the item again.")
        actionText: page.canReturn ? qsTr("Return to previous page") : ""
        actionObjectName: "mac.admin.unavailable.return"
        onAction: if (page.screen) page.screen.goBack()
    }
}
