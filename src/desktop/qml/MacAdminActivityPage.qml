pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The activity feed: the filter bar ("Filters" menu, "Clear", "Refresh"), the filter summary,
// the status, the error breakdown (each group's title and captured-event count, and the counts
// as bars), then the entries by calendar day, newest first, each day under its heading, and
// "Load more" while the model names a next page. A menu row shows the model's selection and
// never switches itself: a click sends the complete new set, and the row follows once the model
// applied it; "All" shows checked while no filter is set and clears the selection. The model
// loads its first page on the page's first appearance (each appearance asks).
MacAdminPage {
    id: page

    property AdminActivityFeedScreen screen
    readonly property var groups: page.screen ? page.screen.errorGroups : []

    title: qsTr("Activity Feed")
    identifier: "mac.admin.analytics.activity"
    adapter: page.screen

    RowLayout {
        objectName: "mac.admin.activity.toolbar"
        Layout.fillWidth: true
        spacing: 8

        Button {
            id: filtersButton
            objectName: "mac.admin.activity.filtersMenu"
            text: qsTr("Filters")
            focusPolicy: Qt.StrongFocus
            onClicked: filtersMenu.open()

            Menu {
                id: filtersMenu
                objectName: "mac.admin.activity.filtersMenu.menu"
                y: filtersButton.height

                Repeater {
                    model: page.screen ? page.screen.filterOptions : []
                    delegate: MenuItem {
                        id: filterRow
                        required property var modelData
                        objectName: "mac.admin.activity.filter." + filterRow.modelData.value
                        text: filterRow.modelData.title
                        checkable: true
                        checked: page.screen !== null && page.screen.selectedFilters.length >= 0
                                 && page.screen.filterChecked(filterRow.modelData.value)
                        // The row shows the model's set; a click asks for the new one.
                        onTriggered: {
                            filterRow.checked = Qt.binding(() => page.screen !== null
                                                           && page.screen.selectedFilters.length >= 0
                                                           && page.screen.filterChecked(filterRow.modelData.value));
                            page.screen.clickFilter(filterRow.modelData.value);
                        }
                    }
                }
            }
        }
        Button {
            objectName: "mac.admin.activity.clear"
            text: qsTr("Clear")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.clearFilters()
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "mac.admin.activity.refresh"
            text: qsTr("Refresh")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen?.refresh()
        }
    }

    Text {
        objectName: "mac.admin.activity.filters"
        text: page.screen ? page.screen.filterSummary : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: SecondaryStyle.color
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }

    MacAdminStatusView {
        objectName: "mac.admin.activity.status"
        loading: page.screen?.isLoading ?? false
        error: page.screen ? page.screen.errorMessage : null
        isEmpty: (page.screen?.entries.count ?? 0) === 0
        retryable: true
        onRetry: page.screen?.refresh()
    }

    MacAdminCard {
        objectName: "mac.admin.activity.errorBreakdown"
        visible: page.groups.length > 0
        title: qsTr("Error Breakdown")

        Label {
            Layout.fillWidth: true
            text: qsTr("Counts show captured samples, not total attempts.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
        Repeater {
            model: page.groups.length
            delegate: RowLayout {
                id: groupRow
                required property int index
                readonly property var group: page.groups[groupRow.index]
                objectName: "mac.admin.activity.errorGroup." + String(groupRow.group.key)
                Layout.fillWidth: true
                spacing: 8

                SymbolIcon {
                    name: "exclamationmark.bubble.fill"
                    color: SecondaryStyle.color
                    size: 16
                    Accessible.ignored: true
                }
                Label {
                    objectName: "mac.admin.activity.errorGroup.title"
                    Layout.fillWidth: true
                    text: String(groupRow.group.title)
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "mac.admin.activity.errorGroup.count"
                    text: String(groupRow.group.countText)
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.family: "monospace"
                }
            }
        }
        MacAdminBarChart {
            objectName: "mac.admin.activity.errorChart"
            Layout.fillWidth: true
            entries: page.groups.map(group => ({ label: group.title, value: group.count }))
        }
    }

    rows: page.screen ? page.screen.entries : null
    rowDelegate: ColumnLayout {
        id: entry

        required property string itemId
        required property string heading
        required property string title
        required property string episode
        required property string metadata
        required property string typeTitle
        required property string time
        required property string symbol
        required property var lightTint
        required property var darkTint

        width: page.columnWidth
        spacing: 10

        Label {
            objectName: "mac.admin.activity.day"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: entry.heading !== ""
            text: entry.heading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.weight: Font.DemiBold
            font.pixelSize: 15
            Accessible.role: Accessible.Heading
            Accessible.name: entry.heading
        }
        MacAdminActivityRow {
            objectName: "mac.admin.activity.row"
            title: entry.title
            episode: entry.episode
            metadata: entry.metadata
            typeTitle: entry.typeTitle
            time: entry.time
            symbol: entry.symbol
            lightTint: entry.lightTint
            darkTint: entry.darkTint
            onClicked: page.screen?.open(entry.itemId)
        }
    }

    trailing: [
        Button {
            objectName: "mac.admin.activity.loadMore"
            visible: page.screen !== null && page.screen.nextPageToLoad !== null && page.screen.nextPageToLoad !== undefined
            enabled: !(page.screen?.isLoadingMore ?? false)
            text: qsTr("Load more")
            focusPolicy: Qt.StrongFocus
            onClicked: page.screen.loadNextPage(page.screen.nextPageToLoad)
        }
    ]
}
