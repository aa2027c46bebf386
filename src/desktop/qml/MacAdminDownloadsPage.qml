pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The console's acquisition jobs, also one history category: the category heading, the toolbar
// (the status and type menus and "Clear", then "Download history" and "Refresh"; one row while
// both groups fit, else stacked), the filter summary, the list status, one card per job with
// its row, the transfer bar of a video-on-demand job and the packaging line, the paging status
// and "Load more". A menu row shows the model's selection and never toggles itself: a click
// sends the complete new sets, and the row follows once the model applied them.
MacAdminPage {
    id: page

    property AdminDownloadsScreen screen

    title: qsTr("Downloads")
    identifier: "mac.admin.downloads"
    adapter: page.screen

    Text {
        objectName: "mac.admin.downloads.heading"
        visible: page.screen !== null && page.screen.heading !== null && page.screen.heading !== undefined
        text: page.screen && page.screen.heading ? page.screen.heading : ""
        textFormat: Text.PlainText
        font.pixelSize: 22
        font.bold: true
        color: page.palette.windowText
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    MacFirstFittingLayout {
        id: toolbar
        objectName: "mac.admin.downloads.toolbar"
        spacing: 12
        stackedSpacing: 12
        Layout.fillWidth: true

        RowLayout {
            id: filterGroup
            spacing: 8

            Button {
                id: statusButton
                objectName: "mac.admin.downloads.statusMenu"
                text: qsTr("Status")
                focusPolicy: Qt.StrongFocus
                onClicked: statusMenu.open()

                Menu {
                    id: statusMenu
                    objectName: "mac.admin.downloads.statusMenu.menu"
                    y: statusButton.height

                    Repeater {
                        model: page.screen ? page.screen.statusOptions : []
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "mac.admin.downloads.status." + modelData.value
                            text: modelData.title
                            checkable: true
                            checked: page.screen !== null && page.screen.selectedStatuses.indexOf(modelData.value) >= 0
                            // The row shows the model's set; a click asks for the new one.
                            onTriggered: {
                                const on = page.screen.selectedStatuses.indexOf(modelData.value) < 0;
                                checked = Qt.binding(() => page.screen !== null
                                                     && page.screen.selectedStatuses.indexOf(modelData.value) >= 0);
                                page.screen.switchStatus(modelData.value, on);
                            }
                        }
                    }
                }
            }

            Button {
                id: typeButton
                objectName: "mac.admin.downloads.typeMenu"
                text: qsTr("Type")
                focusPolicy: Qt.StrongFocus
                onClicked: typeMenu.open()

                Menu {
                    id: typeMenu
                    objectName: "mac.admin.downloads.typeMenu.menu"
                    y: typeButton.height

                    Repeater {
                        model: page.screen ? page.screen.mediaTypeOptions : []
                        delegate: MenuItem {
                            required property var modelData
                            objectName: "mac.admin.downloads.type." + modelData.value
                            text: modelData.title
                            checkable: true
                            checked: page.screen !== null && page.screen.selectedMediaTypes.indexOf(modelData.value) >= 0
                            onTriggered: {
                                const on = page.screen.selectedMediaTypes.indexOf(modelData.value) < 0;
                                checked = Qt.binding(() => page.screen !== null
                                                     && page.screen.selectedMediaTypes.indexOf(modelData.value) >= 0);
                                page.screen.switchMediaType(modelData.value, on);
                            }
                        }
                    }
                }
            }

            Button {
                objectName: "mac.admin.downloads.clear"
                text: qsTr("Clear")
                focusPolicy: Qt.StrongFocus
                enabled: page.screen !== null && page.screen.hasActiveFilters
                onClicked: page.screen.clearFilters()
            }
        }

        RowLayout {
            spacing: 8
            Layout.alignment: toolbar.fitsOneLine ? (Qt.AlignRight | Qt.AlignVCenter) : (Qt.AlignLeft | Qt.AlignVCenter)

            Button {
                objectName: "mac.admin.downloads.history"
                visible: page.screen !== null && page.screen.hasHistory
                text: qsTr("Download history")
                focusPolicy: Qt.StrongFocus
                onClicked: page.screen.openHistory()
            }
            Button {
                objectName: "mac.admin.downloads.refresh"
                text: qsTr("Refresh")
                focusPolicy: Qt.StrongFocus
                onClicked: page.screen?.refresh()
            }
        }
    }

    Text {
        objectName: "mac.admin.downloads.summary"
        text: page.screen ? page.screen.filterSummary : ""
        textFormat: Text.PlainText
        font.pixelSize: 11
        color: SecondaryStyle.color
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    MacAdminStatusView {
        objectName: "mac.admin.downloads.listStatus"
        loading: page.screen?.isLoading ?? false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: (page.screen?.downloads.count ?? 0) === 0
        retryable: true
        onRetry: page.screen?.retry()
    }

    rows: page.screen ? page.screen.downloads : null
    rowDelegate: MacAdminCard {
        id: card

        required property string itemId
        required property string jobTitle
        required property string jobSubtitle
        required property string posterKind
        required property string posterId
        required property var progress
        required property var summary

        objectName: "mac.admin.downloads.card"
        width: page.columnWidth

        MacAdminNavigationRow {
            objectName: "mac.admin.downloads.row"
            title: card.jobTitle
            subtitle: card.jobSubtitle
            posterKind: card.posterKind
            posterId: card.posterId
            onClicked: page.screen?.open(card.itemId)
        }
        // Only a job with a transfer value builds its bar: torrent jobs have none, and a hidden
        // bar would still be made, bound and laid out in each card the list makes or reuses.
        // Loaded from its file: a component declared here would be bound to this file's
        // context, which the cards a list row makes do not share.
        Loader {
            id: transfer
            active: typeof card.progress === "number"
            visible: transfer.active
            Layout.fillWidth: true
            source: "MacAdminDownloadTransfer.qml"

            Binding {
                target: transfer.item
                property: "progress"
                value: card.progress
                when: transfer.item !== null
            }
        }
        Text {
            objectName: "mac.admin.downloads.packaging"
            // A job without a packaging summary has none to show: the role is then empty, which
            // is no text to assign.
            visible: typeof card.summary === "string"
            text: typeof card.summary === "string" ? card.summary : ""
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: card.palette.windowText
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
    }

    trailing: [
        MacAdminStatusView {
            objectName: "mac.admin.downloads.pagingStatus"
            loading: page.screen?.isLoadingMore ?? false
            error: page.screen ? page.screen.paginationErrorMessage : null
            isEmpty: false
            retryable: true
            onRetry: page.screen?.retryNextPage()
        },
        Button {
            objectName: "mac.admin.downloads.loadMore"
            visible: page.screen !== null && page.screen.nextPageToLoad !== null && page.screen.nextPageToLoad !== undefined
            text: qsTr("Load more")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen.loadNextPage(page.screen.nextPageToLoad)
        }
    ]
}
