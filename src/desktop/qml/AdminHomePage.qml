pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The console home: the four section cards (a two-by-two grid when two full cards and their gap
// fit, else one column of compact cards), the quick links and the server's job admission state.
// While shown it asks for the status; Retry asks again.
MacAdminPage {
    id: home
    property AdminHomeScreen screen
    adapter: screen
    title: qsTr("Admin")
    identifier: "mac.admin.overview"

    readonly property bool wide: home.columnWidth >= 620
    readonly property color linkTint: UtilityScreenStyle.isDarkScheme ? AdminConsole.accent(true) : UtilityScreenStyle.accentBlue

    onShownChanged: {
        if (!home.screen)
            return
        if (home.shown)
            home.screen.startLoading()
        else
            home.screen.stopLoading()
    }

    Label {
        objectName: "mac.admin.overview.heading"
        text: qsTr("Admin")
        font.pixelSize: 26
        font.bold: true
    }

    Grid {
        objectName: "mac.admin.overview.sections"
        Layout.alignment: Qt.AlignHCenter
        columns: home.wide ? 2 : 1
        columnSpacing: 20
        rowSpacing: 20
        Repeater {
            model: ["library", "activity", "people", "system"]
            delegate: MacAdminSectionCard {
                required property string modelData
                objectName: "mac.admin.section." + modelData
                section: modelData
                compact: !home.wide
                width: home.wide ? implicitWidth : Math.min(home.columnWidth, 520)
                onClicked: if (home.screen) home.screen.openSection(modelData)
            }
        }
    }

    Rectangle {
        objectName: "mac.admin.overview.quickAccess"
        Layout.fillWidth: true
        implicitHeight: quick.implicitHeight
        radius: 14
        color: UtilityScreenStyle.cardBackground
        border.color: UtilityScreenStyle.borderColor
        border.width: 1
        Column {
            id: quick
            width: parent.width
            Label {
                text: qsTr("Quick access")
                font.bold: true
                leftPadding: 16
                rightPadding: 16
                topPadding: 14
                bottomPadding: 8
            }
            Repeater {
                model: [
                    {link: "activityFeed", title: qsTr("Activity Feed"), summary: qsTr("Playback, live TV and downloads"), symbol: "waveform.path.ecg"},
                    {link: "downloads", title: qsTr("Downloads"), summary: qsTr("Current jobs and acquisition history"), symbol: "arrow.down.circle"},
                    {link: "requests", title: qsTr("Requests"), summary: qsTr("Availability, acquisition and requesters"), symbol: "tray"}
                ]
                delegate: Column {
                    id: linkRow
                    required property var modelData
                    required property int index
                    width: quick.width
                    Rectangle {
                        visible: linkRow.index > 0
                        x: 16
                        width: parent.width - 32
                        height: 1
                        color: UtilityScreenStyle.borderColor
                    }
                    AdminHomeLink {
                        width: parent.width
                        objectName: "mac.admin.quick." + linkRow.modelData.link
                        title: linkRow.modelData.title
                        summary: linkRow.modelData.summary
                        symbol: linkRow.modelData.symbol
                        tint: home.linkTint
                        onClicked: if (home.screen) home.screen.openLink(linkRow.modelData.link)
                    }
                }
            }
        }
    }

    MacAdminCard {
        objectName: "mac.admin.overview.server"
        title: qsTr("Server")

        RowLayout {
            visible: home.screen !== null && home.screen.hasStatus
            objectName: "mac.admin.overview.admission"
            spacing: 8
            SymbolIcon {
                objectName: "mac.admin.overview.admission.symbol"
                name: home.screen && home.screen.acceptingJobs ? "checkmark.circle" : "pause.circle"
                color: home.screen && home.screen.acceptingJobs ? "#2e9d4a" : home.palette.windowText
                size: 18
            }
            Label {
                objectName: "mac.admin.overview.admission.label"
                text: home.screen && home.screen.acceptingJobs ? qsTr("Accepting new jobs") : qsTr("New jobs paused")
            }
        }
        MacAdminLabeledRow {
            visible: home.screen !== null && home.screen.hasStatus
            objectName: "mac.admin.overview.activeJobs"
            label: qsTr("Active jobs")
            value: home.screen ? Number(home.screen.activeJobCount).toLocaleString(Qt.locale(home.screen.localeName), "f", 0) : ""
        }
        MacAdminStatusView {
            objectName: "mac.admin.overview.status"
            // A missing error reaches QML as undefined: the adapter says whether there is one.
            loading: home.screen !== null && !home.screen.hasStatus && !home.screen.hasError
            error: home.screen && home.screen.hasError ? home.screen.errorMessage : null
            retryable: true
            onRetry: if (home.screen) home.screen.retry()
        }
        Button {
            objectName: "mac.admin.overview.system"
            text: qsTr("Server status and maintenance")
            onClicked: if (home.screen) home.screen.openLink("system")
        }
    }
}
