pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The download history: one row per category (failed, cancelled, completed) with its symbol,
// dividers between them, and a note. A row opens the category's route with the status's raw
// value (`categories`), whatever the language.
MacAdminPage {
    id: page

    /// {value, title, symbol} of each category, in order.
    property var categories: AdminAcquisition.historyCategories()
    /// The console's side of the page; the signal alone without one.
    property AdminDownloadHistoryLinks screen: null

    signal openCategory(string value)

    onOpenCategory: value => page.screen?.openCategory(value)

    title: qsTr("Download history")
    identifier: "mac.admin.downloadHistory"

    MacAdminCard {
        objectName: "mac.admin.downloadHistory.categories"

        Repeater {
            model: page.categories
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                spacing: 0
                Layout.fillWidth: true

                MacAdminNavigationRow {
                    objectName: "mac.admin.downloadHistory.row." + entry.modelData.value
                    title: entry.modelData.title
                    symbol: entry.modelData.symbol
                    onClicked: page.openCategory(entry.modelData.value)
                }
                Rectangle {
                    objectName: "mac.admin.downloadHistory.divider"
                    visible: entry.index < page.categories.length - 1
                    color: UtilityScreenStyle.borderColor
                    implicitHeight: 1
                    Layout.fillWidth: true
                }
            }
        }
    }

    Text {
        objectName: "mac.admin.downloadHistory.note"
        text: qsTr("Past jobs remain available for inspection. Cancelling a download retains its record.")
        textFormat: Text.PlainText
        color: SecondaryStyle.color
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
