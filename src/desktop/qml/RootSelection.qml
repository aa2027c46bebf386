import QtQuick
import Vantrel.Desktop

// Shows the page of the selected root route and follows every change of the selection.
Loader {
    id: selection
    required property RootSelectionHost host

    objectName: "rootSelection"

    Connections {
        target: selection.host
        function onSelectionChanged() { selection.follow() }
    }
    Component.onCompleted: follow()

    function follow() {
        if (String(host.page) === "")
            source = ""
        else
            setSource(host.page, host.properties)
    }
}
