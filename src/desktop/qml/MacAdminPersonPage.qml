pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One person's console page: the detail status, then (once the detail is there) the name, the
// selectable e-mail, the "Section" picker with "Refresh", the chosen section (built anew, its
// dialogs closed, whenever the choice changes), and the "Activity" card (links, last seen,
// counters, statistics); "User deleted" after a deletion. The picker writes the route's browse
// state only. Server texts are plain text.
MacAdminPage {
    id: page

    property AdminPersonScreen screen
    readonly property bool hasDetail: page.screen ? page.screen.hasDetail : false
    readonly property string section: page.screen ? page.screen.section : "account"

    adapter: page.screen
    title: qsTr("Person")
    identifier: "mac.admin.person"

    function sectionFile(section: string): string {
        if (section === "security")
            return "MacAdminPersonSecurity.qml"
        if (section === "collections")
            return "MacAdminPersonCollections.qml"
        return "MacAdminPersonAccount.qml"
    }
    function buildSection(): void {
        if (!page.screen || !page.hasDetail) {
            sectionLoader.source = ""
            return
        }
        sectionLoader.setSource(page.sectionFile(page.section), { screen: page.screen })
    }
    onSectionChanged: page.buildSection()
    onHasDetailChanged: page.buildSection()
    onScreenChanged: page.buildSection()
    Component.onCompleted: page.buildSection()

    MacAdminStatusView {
        objectName: "mac.admin.person.status"
        loading: page.screen ? page.screen.isLoadingDetail : false
        error: page.screen ? page.screen.detailErrorMessage : null
        isEmpty: false
        retryable: true
        onRetry: page.screen.refreshDetail()
    }

    Label {
        objectName: "mac.admin.person.name"
        Layout.fillWidth: true
        visible: page.hasDetail
        text: page.screen ? page.screen.name : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 22
        font.bold: true
    }
    TextEdit {
        objectName: "mac.admin.person.email"
        Layout.fillWidth: true
        visible: page.hasDetail
        text: page.screen ? page.screen.email : ""
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: palette.text
        activeFocusOnTab: true
        Accessible.name: qsTr("Email")
    }
    RowLayout {
        Layout.fillWidth: true
        visible: page.hasDetail
        spacing: 8
        MacSegmentedPicker {
            objectName: "mac.admin.person.section"
            label: qsTr("Section")
            options: [
                { value: "account", title: qsTr("Account details") },
                { value: "security", title: qsTr("Security & permissions") },
                { value: "collections", title: qsTr("Collections") }
            ]
            current: page.section
            onPicked: value => page.screen.section = value
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "mac.admin.person.refresh"
            text: qsTr("Refresh")
            onClicked: page.screen.refreshDetail()
        }
    }

    Loader {
        id: sectionLoader
        objectName: "mac.admin.person.sectionContent"
        Layout.fillWidth: true
        Layout.preferredHeight: sectionLoader.implicitHeight
        visible: page.hasDetail
    }

    MacAdminCard {
        objectName: "mac.admin.person.activity"
        visible: page.hasDetail
        title: qsTr("Activity")

        Flow {
            Layout.fillWidth: true
            spacing: 8
            Button {
                objectName: "mac.admin.person.progress"
                text: qsTr("Progress")
                onClicked: page.screen.openProgress()
            }
            Button {
                objectName: "mac.admin.person.watchlist"
                text: qsTr("Watchlist")
                onClicked: page.screen.openWatchlist()
            }
            Button {
                objectName: "mac.admin.person.sessionHistory"
                text: qsTr("Session history")
                onClicked: page.screen.openSessionHistory()
            }
            Button {
                objectName: "mac.admin.person.playbackHistory"
                text: qsTr("Playback history")
                onClicked: page.screen.openPlaybackHistory()
            }
        }
        MacAdminLabeledRow {
            objectName: "mac.admin.person.lastSeen"
            Layout.fillWidth: true
            visible: page.screen !== null && page.screen.lastSeenText !== ""
            label: qsTr("Last seen")
            value: page.screen ? page.screen.lastSeenText : ""
        }
        MacAdminMetricGrid {
            objectName: "mac.admin.person.counters"
            Layout.fillWidth: true
            metrics: page.screen ? page.screen.counters : []
        }
        MacAdminDiagnosticsView {
            objectName: "mac.admin.person.statistics"
            Layout.fillWidth: true
            title: qsTr("Statistics")
            value: page.screen ? page.screen.statistics : null
        }
    }

    RowLayout {
        objectName: "mac.admin.person.deleted"
        visible: page.screen ? page.screen.shouldDismissAfterDelete : false
        spacing: 6
        SymbolIcon {
            name: "checkmark.circle"
            size: 16
            color: palette.windowText
        }
        Label { text: qsTr("User deleted") }
    }
}
