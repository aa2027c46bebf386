import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The console's page for the server itself: its name, the job admission and drain status, the
// pause (after "Prepare for shutdown?") and resumption of new work, Refresh, and the remove-show
// sheet. While shown in an active application the adapter polls the status every 5 s. The action
// row is disabled while the model prepares, resumes or refreshes, and while an error shows: only
// "Retry" (or the next poll) clears an error.
MacAdminPage {
    id: page
    property AdminSystemScreen screen
    adapter: screen
    title: qsTr("System")
    identifier: "mac.admin.system"

    // Absent texts arrive as null or undefined.
    readonly property bool hasError: page.screen !== null && page.present(page.screen.errorMessage)
    readonly property bool actionsEnabled: page.screen !== null && !page.screen.isPreparing && !page.screen.isResuming
                                           && !page.screen.isRefreshing && !page.hasError

    function present(value: var): bool {
        return value !== null && value !== undefined;
    }
    function yesNo(value: bool): string {
        return value ? qsTr("Yes") : qsTr("No");
    }

    onShownChanged: {
        if (!page.screen)
            return;
        page.screen.followServer(page);
        page.screen.setShown(page.shown);
    }
    Component.onCompleted: {
        if (!page.screen)
            return;
        page.screen.followServer(page);
        page.screen.setShown(page.shown);
    }
    Component.onDestruction: if (page.screen) page.screen.setShown(false)

    Label {
        objectName: "mac.admin.system.heading"
        text: qsTr("System")
        font.pixelSize: 26
        font.bold: true
    }

    MacAdminCard {
        objectName: "mac.admin.system.server"
        title: qsTr("Server")

        MacAdminLabeledRow {
            objectName: "mac.admin.system.serverName"
            label: qsTr("Server")
            value: page.screen ? page.screen.serverName : ""
        }
        MacAdminStatusView {
            objectName: "mac.admin.system.status"
            loading: page.screen !== null && page.screen.isRefreshing && !page.screen.hasStatus
            error: page.screen ? page.screen.errorMessage : null
            retryable: true
            onRetry: if (page.screen) page.screen.retry()
        }
        ColumnLayout {
            objectName: "mac.admin.system.admission"
            visible: page.screen !== null && page.screen.hasStatus
            Layout.fillWidth: true
            spacing: 12

            MacAdminLabeledRow {
                objectName: "mac.admin.system.acceptingJobs"
                label: qsTr("Accepting new jobs")
                value: page.yesNo(page.screen !== null && page.screen.acceptingJobs)
            }
            MacAdminLabeledRow {
                objectName: "mac.admin.system.activeJobs"
                label: qsTr("Active jobs")
                value: page.screen ? page.screen.activeJobs : ""
            }
            MacAdminLabeledRow {
                objectName: "mac.admin.system.recentPlayback"
                label: qsTr("Recent playback users")
                value: page.screen ? page.screen.recentPlayback : ""
            }
            MacAdminLabeledRow {
                objectName: "mac.admin.system.safeToShutDown"
                label: qsTr("Safe to shut down")
                value: page.yesNo(page.screen !== null && page.screen.safeToShutdown)
            }
            MacAdminLabeledRow {
                objectName: "mac.admin.system.lastUpdated"
                visible: page.screen !== null && page.present(page.screen.lastUpdated)
                label: qsTr("Last updated")
                value: page.screen && page.present(page.screen.lastUpdated) ? String(page.screen.lastUpdated) : ""
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Recent playback users are people with recent playback activity, not a count of open players.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
            RowLayout {
                objectName: "mac.admin.system.actions"
                enabled: page.actionsEnabled
                spacing: 8

                Button {
                    id: admissionButton
                    objectName: page.screen && page.screen.acceptingJobs ? "mac.admin.system.prepare" : "mac.admin.system.resume"
                    text: page.screen && page.screen.acceptingJobs ? qsTr("Prepare for shutdown…") : qsTr("Resume new work")
                    Accessible.name: admissionButton.text
                    Keys.onReturnPressed: admissionButton.clicked()
                    Keys.onEnterPressed: admissionButton.clicked()
                    onClicked: {
                        if (!page.screen)
                            return;
                        if (page.screen.acceptingJobs)
                            page.screen.askToPause();
                        else
                            page.screen.resume();
                    }
                }
                Button {
                    id: refreshButton
                    objectName: "mac.admin.system.refresh"
                    text: qsTr("Refresh")
                    Accessible.name: refreshButton.text
                    Keys.onReturnPressed: refreshButton.clicked()
                    Keys.onEnterPressed: refreshButton.clicked()
                    onClicked: if (page.screen) page.screen.refresh()
                }
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Preparing pauses new jobs while existing work drains. The server remains running.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
            }
        }
    }

    Label {
        objectName: "mac.admin.system.scopeNote"
        Layout.fillWidth: true
        text: qsTr("Job admission and drain status do not measure overall playback or provider health.")
        wrapMode: Text.Wrap
        color: SecondaryStyle.color
    }

    MacAdminCard {
        objectName: "mac.admin.system.advanced"
        title: qsTr("Advanced")

        Button {
            id: removeButton
            objectName: "mac.admin.system.removeShow"
            text: qsTr("Remove a show…")
            palette.buttonText: "#d70015"
            Accessible.name: removeButton.text
            Keys.onReturnPressed: removeButton.clicked()
            Keys.onEnterPressed: removeButton.clicked()
            onClicked: removalSheet.show()
        }
    }

    MacAdminShowRemovalSheet {
        id: removalSheet
        screen: page.screen
    }
}
