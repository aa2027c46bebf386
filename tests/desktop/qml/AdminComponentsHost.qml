import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The admin console components in a view environment, one group at a time (`show`): "page" (a
// console page of navigation rows over `rowsModel`), "status", "cards", "rows", "diagnostics",
// "acquisition", "chart" and "posters" (`posterCount` posters of library movies at once).
ViewEnvironment {
    id: host
    objectName: "host.environment"

    property string show: "page"
    property var rowsModel: null
    property bool pageShown: true
    property bool pageBuilt: true
    property string identifier: "mac.admin.analytics.sessions"
    property bool loading: false
    property var error: null
    property bool empty: false
    property bool withRetry: false
    property int retries: 0
    property var record: null
    property var presentation: ({})
    property var entries: []
    property real contentWidth: 600
    property real laterContentHeight: 0
    property int clicks: 0
    property string lastClicked
    property int posterCount: 0
    property var posterIds: []
    readonly property Item page: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        active: host.pageBuilt
        visible: host.pageShown
        sourceComponent: host.show === "page" ? pageComponent
                         : host.show === "posters" ? postersComponent : groupComponent
    }

    Component {
        id: pageComponent
        MacAdminPage {
            id: adminPage
            title: "Sessions"
            identifier: host.identifier
            rows: host.rowsModel
            rowDelegate: MacAdminNavigationRow {
                id: row
                required property string itemId
                required property string name
                required property string kind
                required property string poster
                width: adminPage.columnWidth
                objectName: "row." + row.itemId
                title: row.name
                subtitle: "Row " + row.itemId
                posterKind: row.kind
                posterId: row.poster
                symbol: "person.2"
                onClicked: {
                    host.clicks += 1;
                    host.lastClicked = row.itemId;
                }
            }
            trailing: [
                MacAdminStatusView {
                    objectName: "host.pageStatus"
                    loading: host.loading
                    error: host.error
                    isEmpty: host.empty
                }
            ]

            MacAdminCard {
                objectName: "host.summary"
                title: "Summary"
                MacAdminLabeledRow { label: "Sessions"; value: "1,204" }
                // Content that arrives later and makes the head taller (0: none).
                Item {
                    objectName: "host.laterContent"
                    visible: host.laterContentHeight > 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: host.laterContentHeight
                }
            }
        }
    }

    Component {
        id: postersComponent
        Flow {
            spacing: 4
            Repeater {
                model: host.posterIds
                delegate: MacAdminPosterView {
                    required property string modelData
                    objectName: "poster." + modelData
                    sourceKind: "libraryMovie"
                    sourceId: modelData
                    posterWidth: 30
                }
            }
        }
    }

    Component {
        id: groupComponent
        Rectangle {
            color: UtilityScreenStyle.pageBackground
            ColumnLayout {
                x: 20
                y: 20
                width: host.contentWidth
                spacing: 18

                ColumnLayout {
                    visible: host.show === "status"
                    Layout.fillWidth: true
                    MacAdminStatusView {
                        objectName: "host.status"
                        loading: host.loading
                        error: host.error
                        isEmpty: host.empty
                        retryable: host.withRetry
                        onRetry: host.retries += 1
                    }
                }

                ColumnLayout {
                    visible: host.show === "cards"
                    Layout.fillWidth: true
                    spacing: 18
                    MacAdminCard {
                        objectName: "host.card"
                        title: "Account"
                        MacAdminLabeledRow {
                            objectName: "host.shortRow"
                            label: "Role"
                            value: "Administrator"
                        }
                        MacAdminLabeledRow {
                            objectName: "host.longRow"
                            label: "Last seen device"
                            value: "Living room television, app version 4.2.1 (build 5121), signed in through the QR code"
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 12
                        Repeater {
                            model: ["library", "activity", "people", "system"]
                            delegate: MacAdminSectionCard {
                                required property string modelData
                                objectName: "host.section." + modelData
                                section: modelData
                                onClicked: {
                                    host.clicks += 1;
                                    host.lastClicked = modelData;
                                }
                            }
                        }
                    }
                    MacAdminSectionCard {
                        objectName: "host.compactSection"
                        section: "system"
                        compact: true
                        onClicked: {
                            host.clicks += 1;
                            host.lastClicked = "compact";
                        }
                    }
                }

                ColumnLayout {
                    visible: host.show === "rows"
                    Layout.fillWidth: true
                    spacing: 4
                    MacAdminNavigationRow {
                        objectName: "host.row.source"
                        title: "Heat"
                        subtitle: "1995 · Crime"
                        posterKind: "tmdbMovie"
                        posterId: "949"
                        badge: "Administrator"
                        detail: "Watched 3 times"
                        onClicked: { host.clicks += 1; host.lastClicked = "source"; }
                    }
                    MacAdminNavigationRow {
                        objectName: "host.row.path"
                        title: "Lost"
                        posterPath: "/lost.jpg"
                        onClicked: { host.clicks += 1; host.lastClicked = "path"; }
                    }
                    MacAdminNavigationRow {
                        objectName: "host.row.symbol"
                        title: "<b>Ada</b> Lovelace %1"
                        subtitle: "ada@example.test"
                        symbol: "person.2"
                        onClicked: { host.clicks += 1; host.lastClicked = "symbol"; }
                    }
                    MacAdminNavigationRow {
                        objectName: "host.row.plain"
                        title: "A very long title that does not fit on one line of this narrow column and so has to wrap onto the next"
                        onClicked: { host.clicks += 1; host.lastClicked = "plain"; }
                    }
                }

                MacAdminDiagnosticsView {
                    objectName: "host.diagnostics"
                    visible: host.show === "diagnostics"
                    value: host.record
                }

                MacAdminAcquisitionView {
                    objectName: "host.acquisition"
                    visible: host.show === "acquisition"
                    presentation: host.presentation
                }

                MacAdminCard {
                    visible: host.show === "chart"
                    title: "Plays by day"
                    MacAdminBarChart {
                        objectName: "host.chart"
                        entries: host.entries
                    }
                }
            }
        }
    }
}
