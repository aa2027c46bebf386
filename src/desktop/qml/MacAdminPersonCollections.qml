pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The "Collections" section of a person: the "Collection" choice (kept in the route's browse
// state), "Refresh" and "Load more", the chosen collection's status, "Revoke all sessions…" for
// the sessions, and one card per row. A collection is loaded the first time it is shown; the
// window's Refresh reloads the one shown. "Revoke access…" on a session and "Revoke all
// sessions…" only ask; their confirmations send the revocation. Server texts are plain text.
ColumnLayout {
    id: section

    property AdminPersonScreen screen
    readonly property string collection: section.screen ? section.screen.collection : "movieProgress"
    readonly property var state: section.screen ? section.screen.collectionState : ({})
    readonly property var revoking: section.screen ? section.screen.revokingSessions : []
    /// The session whose revocation awaits confirmation; empty for none.
    property string pendingSession: ""

    objectName: "mac.admin.person.collections"
    spacing: 16

    Component.onCompleted: if (section.screen) section.screen.collectionsShown(true, section)
    Component.onDestruction: if (section.screen) section.screen.collectionsShown(false, section)

    function textOf(value: var): string {
        return value !== null && value !== undefined ? String(value) : ""
    }
    function askToRevoke(id: string): void {
        section.pendingSession = id
        revokeDialog.sessionId = id
        revokeDialog.open()
    }

    ComboBox {
        id: picker
        objectName: "mac.admin.person.collections.picker"
        Layout.preferredWidth: 240
        Accessible.name: qsTr("Collection")
        textRole: "title"
        valueRole: "value"
        readonly property var options: [
            { value: "movieProgress", title: qsTr("Movie progress") },
            { value: "episodeProgress", title: qsTr("Episode progress") },
            { value: "watchlistMovies", title: qsTr("Movie watchlist") },
            { value: "watchlistShows", title: qsTr("Show watchlist") },
            { value: "devices", title: qsTr("Devices") },
            { value: "sessions", title: qsTr("Access sessions") }
        ]
        model: picker.options
        // The browse state decides what shows; a pick only writes it.
        currentIndex: picker.options.findIndex(option => option.value === section.collection)
        onActivated: index => section.screen.collection = picker.options[index].value
    }

    RowLayout {
        spacing: 8
        Button {
            objectName: "mac.admin.person.collections.refresh"
            text: qsTr("Refresh")
            onClicked: section.screen.refreshCollection()
        }
        Button {
            objectName: "mac.admin.person.collections.loadMore"
            visible: section.state.canLoadMore === true
            text: qsTr("Load more")
            onClicked: section.screen.loadMoreCollection()
        }
    }

    MacAdminStatusView {
        objectName: "mac.admin.person.collections.status"
        loading: section.state.loading === true
        error: section.state.error !== undefined ? section.state.error : null
        isEmpty: section.state.empty === true
        retryable: true
        onRetry: section.screen.retryCollection()
    }

    Button {
        objectName: "mac.admin.person.collections.revokeAll"
        visible: section.collection === "sessions"
        text: qsTr("Revoke all sessions\u2026")
        palette.buttonText: "#c62828"
        Accessible.description: qsTr("Destructive")
        enabled: section.screen ? !section.screen.isRevokingAllSessions && !section.screen.isDeletingUser : false
        onClicked: revokeAllDialog.open()
    }

    // Movie and episode progress.
    Repeater {
        model: section.screen && section.collection === "movieProgress" ? section.screen.movieProgress
             : section.screen && section.collection === "episodeProgress" ? section.screen.episodeProgress : null
        delegate: MacAdminCard {
            id: progressRow
            required property string itemId
            required property string rowTitle
            required property bool plain
            required property bool headline
            required property var context
            required property string posterKind
            required property string posterId
            required property var runtime
            required property var progress
            required property string lastPlayed
            required property string diagnostics
            objectName: "mac.admin.person.collections.row." + progressRow.itemId

            MacAdminNavigationRow {
                objectName: "mac.admin.person.collections.open." + progressRow.itemId
                Layout.fillWidth: true
                visible: !progressRow.plain
                title: progressRow.rowTitle
                subtitle: section.textOf(progressRow.context)
                posterKind: progressRow.posterKind
                posterId: progressRow.posterId
                onClicked: section.screen.openContent(progressRow.posterKind, progressRow.posterId)
            }
            Label {
                objectName: "mac.admin.person.collections.title." + progressRow.itemId
                Layout.fillWidth: true
                visible: progressRow.plain
                text: progressRow.rowTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: progressRow.headline ? Font.DemiBold : Font.Normal
            }
            Label {
                Layout.fillWidth: true
                visible: progressRow.plain && progressRow.context !== null && progressRow.context !== undefined
                text: section.textOf(progressRow.context)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: SecondaryStyle.color
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                label: qsTr("Runtime")
                value: section.textOf(progressRow.runtime)
            }
            MacAdminLabeledRow {
                objectName: "mac.admin.person.collections.progress." + progressRow.itemId
                Layout.fillWidth: true
                visible: progressRow.progress !== null && progressRow.progress !== undefined
                label: qsTr("Progress")
                value: section.textOf(progressRow.progress)
                palette.windowText: "#1a5fb4"
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                label: qsTr("Last played")
                value: progressRow.lastPlayed
            }
            MacAdminDiagnosticsView {
                Layout.fillWidth: true
                value: progressRow.diagnostics
            }
        }
    }

    // Movie and show watchlists.
    Repeater {
        model: section.screen && section.collection === "watchlistMovies" ? section.screen.watchlistMovies
             : section.screen && section.collection === "watchlistShows" ? section.screen.watchlistShows : null
        delegate: MacAdminCard {
            id: watchRow
            required property string itemId
            required property string rowTitle
            required property bool plain
            required property string posterKind
            required property string posterId
            required property string added
            required property string diagnostics
            objectName: "mac.admin.person.collections.row." + watchRow.itemId

            MacAdminNavigationRow {
                objectName: "mac.admin.person.collections.open." + watchRow.itemId
                Layout.fillWidth: true
                visible: !watchRow.plain
                title: watchRow.rowTitle
                posterKind: watchRow.posterKind
                posterId: watchRow.posterId
                onClicked: section.screen.openContent(watchRow.posterKind, watchRow.posterId)
            }
            Label {
                objectName: "mac.admin.person.collections.title." + watchRow.itemId
                Layout.fillWidth: true
                visible: watchRow.plain
                text: watchRow.rowTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                label: qsTr("Added")
                value: watchRow.added
            }
            MacAdminDiagnosticsView {
                Layout.fillWidth: true
                value: watchRow.diagnostics
            }
        }
    }

    // Devices.
    Repeater {
        model: section.screen && section.collection === "devices" ? section.screen.devices : null
        delegate: MacAdminCard {
            id: deviceRow
            required property string itemId
            required property string rowTitle
            required property string symbol
            required property string deviceId
            required property var dates
            required property string tokens
            required property string diagnostics
            objectName: "mac.admin.person.collections.row." + deviceRow.itemId

            MacAdminPersonDeviceHeading {
                Layout.fillWidth: true
                title: deviceRow.rowTitle
                symbol: deviceRow.symbol
                identifier: deviceRow.deviceId
            }
            Repeater {
                model: deviceRow.dates
                delegate: MacAdminLabeledRow {
                    required property var modelData
                    Layout.fillWidth: true
                    label: String(modelData.label)
                    value: String(modelData.value)
                }
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                label: qsTr("Tokens")
                value: deviceRow.tokens
            }
            MacAdminDiagnosticsView {
                Layout.fillWidth: true
                value: deviceRow.diagnostics
            }
        }
    }

    // Sessions, keyed by position.
    Repeater {
        model: section.screen && section.collection === "sessions" ? section.screen.sessions : null
        delegate: MacAdminCard {
            id: sessionRow
            required property string itemId
            required property string rowTitle
            required property string symbol
            required property string sessionId
            required property bool hasId
            required property bool isCurrent
            required property var appVersion
            required property var dates
            required property string tokens
            required property string historyId
            required property string diagnostics
            objectName: "mac.admin.person.collections.row." + sessionRow.itemId

            MacAdminPersonDeviceHeading {
                Layout.fillWidth: true
                title: sessionRow.rowTitle
                symbol: sessionRow.symbol
                identifier: sessionRow.sessionId
            }
            RowLayout {
                objectName: "mac.admin.person.collections.current." + sessionRow.itemId
                visible: sessionRow.isCurrent
                spacing: 6
                SymbolIcon {
                    name: "checkmark.circle"
                    size: 14
                    color: palette.windowText
                }
                Label { text: qsTr("Current Session") }
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                visible: sessionRow.appVersion !== null && sessionRow.appVersion !== undefined
                label: qsTr("App Version")
                value: section.textOf(sessionRow.appVersion)
            }
            Repeater {
                model: sessionRow.dates
                delegate: MacAdminLabeledRow {
                    required property var modelData
                    Layout.fillWidth: true
                    label: String(modelData.label)
                    value: String(modelData.value)
                }
            }
            MacAdminLabeledRow {
                Layout.fillWidth: true
                label: qsTr("Tokens")
                value: sessionRow.tokens
            }
            Rectangle {
                Layout.fillWidth: true
                visible: sessionRow.hasId
                implicitHeight: 1
                color: palette.mid
            }
            RowLayout {
                Layout.fillWidth: true
                visible: sessionRow.hasId
                spacing: 8
                Button {
                    objectName: "mac.admin.person.collections.history." + sessionRow.itemId
                    visible: sessionRow.historyId !== ""
                    text: qsTr("Session history")
                    onClicked: section.screen.openSession(sessionRow.historyId)
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "mac.admin.person.collections.revoke." + sessionRow.itemId
                    text: qsTr("Revoke access\u2026")
                    palette.buttonText: "#c62828"
                    Accessible.description: qsTr("Destructive")
                    enabled: section.revoking.indexOf("*") < 0 && section.revoking.indexOf(sessionRow.sessionId) < 0
                    onClicked: section.askToRevoke(sessionRow.sessionId)
                }
            }
            MacAdminDiagnosticsView {
                Layout.fillWidth: true
                value: sessionRow.diagnostics
            }
        }
    }

    MacAdminPersonConfirmDialog {
        id: revokeDialog
        property string sessionId: ""
        objectName: "mac.admin.person.collections.revokeDialog"
        parent: Overlay.overlay
        title: qsTr("Revoke access?")
        lines: [qsTr("This device will need to sign in again.")]
        confirmText: qsTr("Revoke access")
        destructive: true
        onConfirmed: if (revokeDialog.sessionId !== "") section.screen.revokeSession(revokeDialog.sessionId)
        onClosed: section.pendingSession = ""
    }
    MacAdminPersonConfirmDialog {
        id: revokeAllDialog
        objectName: "mac.admin.person.collections.revokeAllDialog"
        parent: Overlay.overlay
        title: qsTr("Revoke all sessions?")
        lines: [section.screen && section.screen.hasDetail ? section.screen.email : "",
                qsTr("This device will need to sign in again.")]
        confirmText: qsTr("Revoke all sessions")
        destructive: true
        onConfirmed: section.screen.revokeAllSessions()
    }
}
