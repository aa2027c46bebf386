pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A section's directory: one untitled card listing the section's pages, a divider between
// neighbours; a row opens its route through the console.
MacAdminPage {
    id: directory
    property AdminConsoleLinks screen
    readonly property string section: directory.screen ? directory.screen.section : ""
    title: AdminConsole.sectionTitle(directory.section)
    identifier: "mac.admin.directory." + directory.section

    readonly property var entries: directory.screen ? directory.screen.entries : []

    MacAdminCard {
        width: directory.columnWidth
        Repeater {
            model: directory.entries
            delegate: Column {
                id: entryRow
                required property var modelData
                required property int index
                width: parent ? parent.width : 0
                Rectangle {
                    objectName: "mac.admin.directory.divider." + entryRow.index
                    visible: entryRow.index > 0
                    width: parent.width
                    height: 1
                    color: UtilityScreenStyle.borderColor
                }
                MacAdminNavigationRow {
                    width: parent.width
                    objectName: "mac.admin.directory.row." + entryRow.modelData.route
                    title: entryRow.modelData.title
                    subtitle: entryRow.modelData.subtitle
                    symbol: entryRow.modelData.symbol
                    onClicked: if (directory.screen) directory.screen.open(entryRow.index)
                }
            }
        }
    }
}
