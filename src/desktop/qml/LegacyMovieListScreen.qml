pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The plain movie list of a signed-in window without a composition of services: the list with
// its selection, the selected movie beside it, Refresh, Show Details and Sign Out, the
// application's issue as a red banner, and the movie sheet.
Pane {
    id: screen
    required property LegacyMovieList list
    required property MacApplicationShell shell
    required property LibraryWindowState windowState

    objectName: "root.legacyList"
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                ToolButton {
                    objectName: "legacy.refresh"
                    text: qsTr("Refresh")
                    enabled: !screen.list.loading && !screen.shell.busy
                    Accessible.name: text
                    onClicked: screen.list.refresh()
                }
                ToolButton {
                    objectName: "legacy.showDetails"
                    text: qsTr("Show Details")
                    enabled: screen.list.selectedID !== ""
                    Accessible.name: text
                    onClicked: screen.list.showDetails()
                }
                ToolButton {
                    objectName: "legacy.signOut"
                    text: qsTr("Sign Out")
                    enabled: !screen.shell.busy
                    Accessible.name: text
                    onClicked: screen.windowState.signOutNow()
                }
                Item { Layout.fillWidth: true }
            }
        }

        Label {
            objectName: "mac.application.error"
            visible: text !== ""
            text: screen.shell.issueMessage
            textFormat: Text.PlainText
            color: "red"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            padding: 10
            background: Rectangle { color: screen.palette.alternateBase }
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            Pane {
                padding: 0
                Layout.fillHeight: true
                Layout.minimumWidth: 240
                Layout.preferredWidth: 300

                Label {
                    id: columnTitle
                    text: qsTr("Movies")
                    font.bold: true
                    font.pixelSize: 16
                    padding: 10
                }

                ListView {
                    id: movies
                    objectName: "legacy.movies"
                    anchors.fill: parent
                    anchors.topMargin: columnTitle.height
                    clip: true
                    keyNavigationEnabled: true
                    focus: true
                    model: screen.list.movies
                    currentIndex: -1
                    delegate: ItemDelegate {
                        id: row
                        required property int index
                        required property string itemId
                        required property string title
                        required property string year
                        required property bool listed
                        readonly property bool selected: listed && itemId === screen.list.selectedID
                        // The keyboard moves the list's current row: it selects that movie.
                        readonly property bool current: ListView.isCurrentItem
                        onCurrentChanged: if (current && listed) choose()

                        visible: listed
                        height: listed ? implicitHeight : 0
                        width: ListView.view.width
                        highlighted: selected
                        text: title
                        Accessible.name: title
                        Accessible.selected: selected
                        function choose() { screen.list.selectMovie(itemId) }
                        onClicked: {
                            movies.forceActiveFocus()
                            movies.currentIndex = index
                            choose()
                        }
                        contentItem: ColumnLayout {
                            spacing: 3
                            Label {
                                text: row.title
                                textFormat: Text.PlainText
                                color: row.selected ? row.palette.highlightedText : row.palette.windowText
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                            }
                            Label {
                                visible: row.year !== ""
                                text: row.year
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: row.selected ? row.palette.highlightedText : SecondaryStyle.color
                            }
                        }
                    }
                }

                // Over the list: loading, the load issue, or no movies at all.
                BusyIndicator {
                    objectName: "legacy.loading"
                    anchors.centerIn: parent
                    running: screen.list.loading
                    visible: running
                }
                UnavailableScreen {
                    objectName: "legacy.error"
                    anchors.fill: parent
                    visible: !screen.list.loading && screen.list.errorMessage !== ""
                    iconName: "wifi.exclamationmark"
                    title: qsTr("Unable to Load Movies")
                    description: screen.list.errorMessage
                    actionText: qsTr("Try Again")
                    onAction: screen.list.refresh()
                }
                UnavailableScreen {
                    objectName: "legacy.empty"
                    anchors.fill: parent
                    visible: !screen.list.loading && screen.list.errorMessage === "" && screen.list.empty
                    iconName: "film"
                    title: qsTr("No Movies")
                }
            }

            ToolSeparator { Layout.fillHeight: true }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property var selected: screen.list.selectedID !== "" ? screen.list.movie(screen.list.selectedID) : ({})

                MacMovieDetailView {
                    objectName: "legacy.detail"
                    anchors.fill: parent
                    visible: parent.selected.id !== undefined
                    movie: parent.selected
                }
                UnavailableScreen {
                    anchors.fill: parent
                    visible: parent.selected.id === undefined
                    iconName: "film"
                    title: qsTr("Select a Movie")
                }
            }
        }
    }

    ModalSheet {
        host: screen.list.sheet
    }
}
