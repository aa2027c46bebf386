pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// One genre or library list of movies or shows as a paged grid of posters, with its paging
// footer. Every poster that comes into view hands its position to the model, which loads the
// next page near the end; a click opens the title's page. "No Results" shows only once a page
// has come back empty: before the first page nothing (or the loading state) is shown.
MacPage {
    id: page

    /// A `MovieCollectionScreen` or a `ShowCollectionScreen`.
    property var screen

    identifier: page.screen?.identifier ?? ""
    title: page.screen?.title ?? ""
    adapter: page.screen

    Label {
        objectName: page.identifier + ".title"
        text: page.title
        textFormat: Text.PlainText
        font.pixelSize: 28
        font.bold: true
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Layout.fillWidth: true
    }

    MacStatusView {
        objectName: page.identifier + ".status"
        isLoading: page.screen?.isLoadingFirstPage ?? false
        error: page.screen?.errorMessage ?? null
        isEmpty: (page.screen?.titles.count ?? 0) === 0 && (page.screen?.hasLoadedPage ?? false)
        onRetry: page.screen?.refresh()
    }

    MacAdaptiveGrid {
        id: grid
        objectName: page.identifier + ".grid"
        minimum: 156
        maximum: 1000000
        horizontalSpacing: 16
        verticalSpacing: 24
        fixedItemWidth: 156
        itemHeight: 275
        model: page.screen?.titles ?? null
        delegate: MacPosterCard {
            id: poster
            required property int index
            required title
            required property string posterPath
            required property string titleId
            objectName: page.identifier + "." + poster.index
            path: poster.posterPath
            enabled: poster.titleId !== ""
            onClicked: page.screen?.open(poster.titleId)
            Component.onCompleted: page.screen?.titleAppeared(poster.index)
            // The grid reuses cards as the page scrolls: a reused card shows another title.
            onIndexChanged: page.screen?.titleAppeared(poster.index)
        }
    }

    MacCatalogPaginationView {
        objectName: page.identifier + ".footer"
        isLoading: page.screen?.isLoadingMore ?? false
        hasMore: page.screen?.hasMore ?? false
        itemCount: page.screen?.titles.count ?? 0
        hasError: (page.screen?.errorMessage ?? null) !== null
        totalCount: page.screen?.totalCount ?? null
    }
}
