pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The admin console's page of every member's requests: the control bar (search, then the status
// and type menus, "Clear" and "Refresh"; one row when it fits, else two lines 12 apart), the
// applied filters as one line, the list status, one card per request (its navigation row, a
// progress bar and a caption for an acquisition that has them), the paging status and "Load
// more". Typing only edits the search text the console keeps for the route; Return and "Search"
// send it as typed. A menu toggle sends the applied filters with that one entry changed and shows
// the model's filters, never its own. Server texts are plain text.
MacAdminPage {
    id: page

    property AdminRequestsScreen screen

    adapter: page.screen
    title: qsTr("Requests")
    identifier: "mac.admin.requests"
    rows: page.screen ? page.screen.requests : null

    MacFirstFittingLayout {
        id: controls
        objectName: "mac.admin.requests.controls"
        Layout.fillWidth: true
        spacing: 8
        stackedSpacing: 12

        RowLayout {
            objectName: "mac.admin.requests.searchPart"
            spacing: 8
            TextField {
                id: searchField
                objectName: "mac.admin.requests.search"
                Layout.minimumWidth: 150
                implicitWidth: 220
                placeholderText: qsTr("Search requests")
                text: page.screen ? page.screen.searchText : ""
                onTextEdited: if (page.screen) page.screen.searchText = searchField.text
                onAccepted: if (page.screen) page.screen.applyQuery()
                Accessible.name: qsTr("Search requests")
            }
            Button {
                objectName: "mac.admin.requests.searchButton"
                text: qsTr("Search")
                onClicked: if (page.screen) page.screen.applyQuery()
            }
        }

        // The menus, then "Clear" and "Refresh": one row when it fits, else the two pairs on two
        // lines, so a narrow page never cuts a button off. Its one-row width decides the bar's.
        MacFirstFittingLayout {
            id: filterPart
            objectName: "mac.admin.requests.filterPart"
            implicitWidth: filterPart.oneLineWidth
            spacing: 8
            stackedSpacing: 8
            RowLayout {
                spacing: 8
                Button {
                    id: statusButton
                    objectName: "mac.admin.requests.statusMenuButton"
                    text: qsTr("Status")
                    onClicked: statusMenu.open()
                    Menu {
                        id: statusMenu
                        objectName: "mac.admin.requests.statusMenu"
                        y: statusButton.height
                        Repeater {
                            model: page.screen ? page.screen.statusMenu : []
                            delegate: MenuItem {
                                id: statusItem
                                required property var modelData
                                objectName: "mac.admin.requests.status." + statusItem.modelData.key
                                text: (statusItem.modelData.checked ? "\u2713 " : "\u2003") + statusItem.modelData.title
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: statusItem.modelData.title
                                Accessible.checkable: true
                                Accessible.checked: statusItem.modelData.checked
                                onTriggered: page.screen.toggleStatus(statusItem.modelData.key, !statusItem.modelData.checked)
                            }
                        }
                    }
                }
                Button {
                    id: typeButton
                    objectName: "mac.admin.requests.typeMenuButton"
                    text: qsTr("Type")
                    onClicked: typeMenu.open()
                    Menu {
                        id: typeMenu
                        objectName: "mac.admin.requests.typeMenu"
                        y: typeButton.height
                        Repeater {
                            model: page.screen ? page.screen.typeMenu : []
                            delegate: MenuItem {
                                id: typeItem
                                required property var modelData
                                objectName: "mac.admin.requests.type." + typeItem.modelData.key
                                text: (typeItem.modelData.checked ? "\u2713 " : "\u2003") + typeItem.modelData.title
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: typeItem.modelData.title
                                Accessible.checkable: true
                                Accessible.checked: typeItem.modelData.checked
                                onTriggered: page.screen.toggleType(typeItem.modelData.key, !typeItem.modelData.checked)
                            }
                        }
                    }
                }
            }
            RowLayout {
                spacing: 8
                Button {
                    objectName: "mac.admin.requests.clear"
                    text: qsTr("Clear")
                    onClicked: if (page.screen) page.screen.clear()
                }
                Button {
                    objectName: "mac.admin.requests.refresh"
                    text: qsTr("Refresh")
                    onClicked: if (page.screen) page.screen.refresh()
                }
            }
        }
    }

    Label {
        objectName: "mac.admin.requests.summary"
        Layout.fillWidth: true
        text: page.screen ? page.screen.summary : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: SecondaryStyle.color
    }

    MacAdminStatusView {
        objectName: "mac.admin.requests.status"
        loading: page.screen ? page.screen.isLoadingInitial : false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: page.screen ? page.screen.isEmpty : true
        retryable: true
        onRetry: page.screen.refresh()
    }

    rowDelegate: MacAdminCard {
        id: card
        required property string itemId
        required property string requestTitle
        required property string subtitle
        required property string posterKind
        required property string posterId
        required property string posterPath
        required property string detail
        required property var progress
        required property var message
        objectName: "mac.admin.requests.row." + card.itemId
        width: page.columnWidth

        MacAdminNavigationRow {
            objectName: "mac.admin.requests.rowButton." + card.itemId
            Layout.fillWidth: true
            title: card.requestTitle
            subtitle: card.subtitle
            posterKind: card.posterKind
            posterId: card.posterId
            posterPath: card.posterPath
            detail: card.detail
            onClicked: page.screen.select(card.itemId)
        }
        ProgressBar {
            objectName: "mac.admin.requests.progress." + card.itemId
            Layout.fillWidth: true
            visible: card.progress !== null && card.progress !== undefined
            from: 0
            to: 1
            value: card.progress !== null && card.progress !== undefined ? card.progress : 0
        }
        Label {
            objectName: "mac.admin.requests.message." + card.itemId
            Layout.fillWidth: true
            visible: card.message !== null && card.message !== undefined
            text: card.message !== null && card.message !== undefined ? card.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
        }
    }

    trailing: [
        MacAdminStatusView {
            objectName: "mac.admin.requests.pageStatus"
            loading: page.screen ? page.screen.isLoadingMore : false
            error: page.screen ? page.screen.pageErrorMessage : null
            isEmpty: false
            retryable: true
            onRetry: page.screen.retryPage()
        },
        Button {
            objectName: "mac.admin.requests.loadMore"
            visible: page.screen ? page.screen.canLoadMore : false
            text: qsTr("Load more")
            onClicked: page.screen.loadMore()
        }
    ]
}
