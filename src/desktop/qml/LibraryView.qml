pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The library of a signed-in window: the toolbar, the application's issue as a banner, the
// sidebar and one navigation stack per root destination (only the current destination's is
// shown). Disabled while the application is busy; empty once the library is no longer current
// (its feature store retired or the application's generation moved on).
Item {
    id: library
    required property MacApplicationShell shell
    required property LibraryWindowState windowState

    objectName: "mac.library.root"
    enabled: !shell.busy

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: library.windowState.libraryCurrent

        LibraryToolbar {
            shell: library.shell
            windowState: library.windowState
            Layout.fillWidth: true
        }

        Label {
            objectName: "library.issue"
            visible: text !== ""
            text: library.shell.issueMessage
            textFormat: Text.PlainText
            color: "red"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            padding: 10
            background: Rectangle { color: library.palette.alternateBase }
            Layout.fillWidth: true
        }

        RowLayout {
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            LibrarySidebar {
                visible: library.windowState.sidebarVisible
                windowState: library.windowState
                Layout.fillHeight: true
                Layout.minimumWidth: 200
                Layout.preferredWidth: 220
                Layout.maximumWidth: 280
            }

            Item {
                objectName: "library.stacks"
                Layout.fillWidth: true
                Layout.fillHeight: true

                // No stacks while no library is built: the root pages of one that ended are on
                // their way out and no page may be built over them.
                Repeater {
                    model: library.windowState.libraryBuild > 0 ? library.windowState.stacks : []
                    delegate: Loader {
                        id: entry
                        required property var modelData
                        readonly property bool current: library.windowState.destination === modelData.destination
                        anchors.fill: parent
                        onCurrentChanged: follow()
                        Component.onCompleted: follow()

                        // Only the current destination has a stack (a file, not a component of
                        // this one: those are bound to it).
                        function follow() {
                            if (!current)
                                source = ""
                            else if (!item)
                                setSource("DestinationStack.qml", { host: modelData.host, destination: modelData.destination, rootPage: modelData.root })
                        }
                    }
                }
            }
        }
    }
}
