import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// The console home.
ViewEnvironment {
    id: home
    property AdminConsoleScreen console: null
    objectName: "mac.admin.overview"
    Component.onCompleted: if (console) console.writeEnvironment(home, "")
    Label {
        text: qsTr("Admin")
    }
}
