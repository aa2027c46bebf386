import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The one-line footer under a paged list of titles: a small spinner and "Loading more titles…"
// while a further page loads, a checkmark and "All titles loaded" once every page is listed,
// and "40 of 95 titles loaded" when the server's total is known (after "· " when a message
// shows). Nothing, and no space, before the first title, after an error, or while more pages
// wait with no total known. Read as one phrase by assistive technologies.
Item {
    id: footer

    property bool isLoading: false
    property bool hasMore: false
    property int itemCount: 0
    property bool hasError: false
    /// The server's total; null when unknown.
    property var totalCount: null

    readonly property var row: BrowsePageSupport.paginationRow(footer.isLoading, footer.hasMore, footer.itemCount,
                                                              footer.hasError, footer.totalCount ?? null)
    readonly property bool shown: footer.row.shown
    readonly property string text: footer.row.message !== "" && footer.row.count !== ""
                                   ? footer.row.message + " " + footer.row.separator + footer.row.count
                                   : footer.row.message + footer.row.count

    objectName: "macCatalogPagination"
    visible: footer.shown
    Layout.fillWidth: true
    Layout.preferredHeight: footer.shown ? content.implicitHeight : 0
    implicitWidth: content.implicitWidth
    implicitHeight: footer.shown ? content.implicitHeight : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: footer.text

    RowLayout {
        id: content
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 7

        ProgressSpinner {
            objectName: "macCatalogPagination.progress"
            visible: footer.row.indicator === "progress"
            running: visible
            implicitWidth: 12
            implicitHeight: 12
            color: SecondaryStyle.color
        }
        SymbolIcon {
            objectName: "macCatalogPagination.checkmark"
            visible: footer.row.indicator === "checkmark"
            name: "checkmark"
            size: 12
            color: SecondaryStyle.color
        }
        Label {
            objectName: "macCatalogPagination.message"
            visible: footer.row.message !== ""
            text: footer.row.message
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
        Label {
            objectName: "macCatalogPagination.count"
            visible: footer.row.count !== ""
            text: footer.row.message !== "" ? footer.row.separator + footer.row.count : footer.row.count
            font.pixelSize: 11
            color: SecondaryStyle.color
        }
    }
}
