pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A person's "Progress" or "Watchlist" console page: the person's collections section alone, over
// the person's model and the route's own browse state.
MacAdminPage {
    id: page

    property AdminPersonScreen screen
    readonly property bool watchlist: page.screen !== null && page.screen.collectionPage === "watchlist"

    adapter: page.screen
    title: page.watchlist ? qsTr("Watchlist") : qsTr("Progress")
    identifier: page.watchlist ? "mac.admin.person.watchlist" : "mac.admin.person.progress"

    Component.onCompleted: {
        if (page.screen)
            sectionLoader.setSource("MacAdminPersonCollections.qml", { screen: page.screen })
    }

    Label {
        Layout.fillWidth: true
        visible: page.screen !== null && page.screen.hasDetail
        text: page.screen ? page.screen.name : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 22
        font.bold: true
    }

    Loader {
        id: sectionLoader
        objectName: "mac.admin.person.collectionContent"
        Layout.fillWidth: true
        Layout.preferredHeight: sectionLoader.implicitHeight
    }
}
