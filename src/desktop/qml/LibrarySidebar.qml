pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The library's sidebar: the six root destinations under "Browse", the personal rows under
// "MyVantrel" (Admin only for administrators), and a footer with the logo and the version. The
// row the window is on is marked: a personal row while its route is the bottom of the current
// stack, else the current destination's row.
Pane {
    id: sidebar
    required property LibraryWindowState windowState

    objectName: "library.sidebar"
    padding: 8
    // Everything it draws is inside it; clipping lets a press elsewhere in the window skip its
    // rows when the window looks for the item under the pointer.
    clip: true
    background: Rectangle {
        color: sidebar.palette.window
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: sidebar.palette.mid
            opacity: 0.4
        }
    }

    // The personal area's styles, shared with the personal hub's tiles.
    readonly property var utilities: MacComponents.managementTileStyles()

    ColumnLayout {
        anchors.fill: parent
        spacing: 2

        Label {
            text: qsTr("Browse")
            font.bold: true
            color: SecondaryStyle.color
            leftPadding: 4
            Layout.topMargin: 4
        }
        Repeater {
            model: sidebar.windowState.stacks
            delegate: AbstractButton {
                id: row
                required property var modelData
                readonly property bool selected: sidebar.windowState.selectedUtility === "" && sidebar.windowState.destination === modelData.destination
                readonly property bool windowActive: Window.active
                readonly property color foreground: selected && windowActive ? "white" : palette.windowText

                objectName: "mac.sidebar." + modelData.destination
                text: modelData.title
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.selected: selected
                Layout.fillWidth: true
                leftPadding: 10
                rightPadding: 10
                topPadding: 6
                bottomPadding: 6
                onClicked: sidebar.windowState.revealDestination(modelData.destination)

                contentItem: RowLayout {
                    spacing: 8
                    SymbolIcon {
                        name: row.modelData.iconName
                        size: 18
                        color: row.foreground
                    }
                    Label {
                        text: row.text
                        textFormat: Text.PlainText
                        color: row.foreground
                        Layout.fillWidth: true
                    }
                }
                background: Rectangle {
                    radius: 7
                    color: !row.selected ? "transparent" : row.windowActive ? row.palette.highlight : Qt.rgba(row.palette.mid.r, row.palette.mid.g, row.palette.mid.b, 0.25)
                    border.width: row.visualFocus ? 2 : 0
                    border.color: row.palette.highlight
                }
            }
        }

        Label {
            text: qsTr("MyVantrel")
            font.bold: true
            color: SecondaryStyle.color
            leftPadding: 4
            Layout.topMargin: 12
        }
        Repeater {
            model: sidebar.utilities
            delegate: AbstractButton {
                id: tile
                required property var modelData
                readonly property bool selected: sidebar.windowState.selectedUtility === modelData.route

                objectName: "mac.sidebar." + modelData.route
                visible: modelData.route !== "admin" || sidebar.windowState.isAdministrator
                text: modelData.title
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.selected: selected
                Layout.fillWidth: true
                Layout.topMargin: 3
                Layout.bottomMargin: 3
                leftPadding: 18
                rightPadding: 18
                topPadding: 7
                bottomPadding: 7
                onClicked: sidebar.windowState.openSidebarRoute(modelData.route)

                contentItem: RowLayout {
                    spacing: 8
                    SymbolIcon {
                        name: tile.modelData.iconName
                        size: 18
                        color: "white"
                    }
                    Label {
                        text: tile.text
                        textFormat: Text.PlainText
                        color: "white"
                        font.bold: true
                        Layout.fillWidth: true
                    }
                }
                background: Rectangle {
                    radius: 8
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: tile.modelData.start }
                        GradientStop { position: 1; color: tile.modelData.end }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: "transparent"
                        visible: tile.selected || tile.visualFocus
                        border.width: 1.5
                        border.color: Qt.rgba(1, 1, 1, 0.65)
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }

        ColumnLayout {
            spacing: 0
            Layout.fillWidth: true
            Loader {
                active: sidebar.windowState.snapshotTesting
                Layout.fillWidth: true
                Layout.preferredHeight: active ? 1 : 0
                sourceComponent: SnapshotCaptureBottomMarker {
                    identifier: "mac.library.sidebar.footer"
                    markerHeight: 1
                }
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Layout.bottomMargin: 18
                Rectangle {
                    objectName: "library.sidebar.logo"
                    Accessible.ignored: true
                    width: 64
                    height: 64
                    radius: 14
                    color: Qt.rgba(12 / 255, 92 / 255, 1, 1)
                    Layout.alignment: Qt.AlignHCenter
                    Label {
                        anchors.centerIn: parent
                        text: "V2"
                        color: "white"
                        font.pixelSize: 26
                        font.bold: true
                    }
                }
                Label {
                    objectName: "library.sidebar.version"
                    text: sidebar.windowState.versionText
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: SecondaryStyle.color
                    elide: Text.ElideRight
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 9
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
            }
        }
    }
}
