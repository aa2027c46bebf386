import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A job's route: the job page as soon as the job is known (at once from the copy the console
// kept), until then the loading page, which asks the loader for the job each time it is shown
// and shows its progress, its error with Retry, or "No results". Only the page in use is
// visible, so only it tells its model that it is shown.
Item {
    id: destination

    property AdminDownloadDestinationScreen screen
    readonly property bool hasDetail: destination.screen !== null && destination.screen.detail !== null

    objectName: "mac.admin.downloadDestination"

    MacAdminDownloadDetailPage {
        anchors.fill: parent
        visible: destination.hasDetail
        screen: destination.screen ? destination.screen.detail : null
    }

    MacAdminPage {
        id: loading
        anchors.fill: parent
        visible: !destination.hasDetail
        title: qsTr("Download")
        identifier: "mac.admin.downloadLoader"
        adapter: destination.screen
        onShownChanged: {
            if (loading.shown)
                destination.screen?.load();
        }
        Component.onCompleted: {
            if (loading.shown)
                destination.screen?.load();
        }

        MacAdminStatusView {
            objectName: "mac.admin.downloadLoader.status"
            loading: destination.screen?.isLoading ?? false
            error: destination.screen ? destination.screen.errorMessage : null
            isEmpty: !destination.hasDetail
            retryable: true
            onRetry: destination.screen?.load()
        }
    }
}
