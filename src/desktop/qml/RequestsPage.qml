pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The member's own media requests: the status of the list, the empty state (with "Discover
// titles" when the window can show its search), and one row per request with its poster, its
// title as a link, its media type, its status in the status colour, who else asked for it,
// the availability notice, the acquisition's progress, stage and downloads, its overview and
// "Show Details". The page tells its model whether it may refresh itself: while its window is
// active, the machine awake (followed by the adapter) and the server reachable.
MacPage {
    id: page

    property RequestsScreen screen

    readonly property var shownWindow: page.Window.window
    readonly property bool sceneActive: page.shownWindow !== null && page.shownWindow.visible
                                        && page.shownWindow.visibility !== Window.Minimized
                                        && Qt.application.state === Qt.ApplicationActive
    readonly property bool networkAvailable: page.ViewEnvironment.requestsNetworkAvailable
    property bool reportedConditions: false

    function reportConditions(): void {
        if (!page.shown && !page.reportedConditions)
            return;
        page.reportedConditions = true;
        page.screen?.reportConditions(page.sceneActive, page.networkAvailable);
    }

    identifier: "mac.requests"
    title: qsTr("Requests")
    adapter: screen
    centersContent: (page.screen?.requests.count ?? 0) === 0
    onShownChanged: page.reportConditions()
    onSceneActiveChanged: page.reportConditions()
    onNetworkAvailableChanged: page.reportConditions()
    Component.onCompleted: page.reportConditions()

    MacStatusView {
        objectName: "mac.requests.status"
        isLoading: page.screen?.isLoading ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.refresh()
    }

    MacUnavailableView {
        objectName: "mac.requests.emptyState"
        visible: page.screen?.showsEmptyState ?? false
        symbol: "tray"
        title: qsTr("No requests yet.")
        description: qsTr("Find a movie or show in Search to request it for the library.")
        actionText: (page.screen?.canDiscover ?? false) ? qsTr("Discover titles") : ""
        actionSymbol: "magnifyingglass"
        actionObjectName: "mac.requests.discover"
        onAction: page.screen?.discover()
    }

    Repeater {
        model: page.screen?.requests ?? null
        delegate: RequestRow {
            onOpen: itemId => page.screen?.open(itemId)
        }
    }
}
