pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The movies and shows destinations: the status of the page, a rail of the newest titles with
// its paging footer, the browse lists and the genres as cards, and the library's figures. Each
// poster that comes into view asks the model whether the next page is due; the cards hand the
// chosen list or genre to the model, which leads to the collection page.
MacPage {
    id: page

    /// A `MoviesScreen` or a `ShowsScreen`.
    property var screen
    /// The rail's title.
    property string railTitle

    adapter: page.screen

    MacStatusView {
        objectName: page.identifier + ".status"
        isLoading: (page.screen?.isLoadingTitles ?? false) && (page.screen?.titles.count ?? 0) === 0
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.refresh()
    }

    MacMediaRail {
        objectName: page.identifier + ".titles"
        title: page.railTitle
        model: page.screen?.titles ?? null
        delegate: MacPosterCard {
            id: poster
            required property int index
            required title
            required property string posterPath
            required property string titleId
            objectName: page.identifier + ".titles." + poster.index
            path: poster.posterPath
            enabled: poster.titleId !== ""
            onClicked: page.screen?.selectTitle(poster.titleId)
            Component.onCompleted: page.screen?.titleAppeared(poster.index)
            ListView.onReused: page.screen?.titleAppeared(poster.index)
        }
    }

    MacCatalogPaginationView {
        objectName: page.identifier + ".footer"
        isLoading: page.screen?.isLoadingTitles ?? false
        hasMore: page.screen?.hasMoreTitles ?? false
        itemCount: page.screen?.titles.count ?? 0
        hasError: (page.screen?.errorMessage ?? null) !== null
    }

    Label {
        text: qsTr("Browse")
        font.pixelSize: 22
        font.bold: true
        Accessible.role: Accessible.Heading
    }
    MacAdaptiveGrid {
        id: browseGrid
        objectName: page.identifier + ".browse"
        minimum: 170
        maximum: 1000000
        horizontalSpacing: 20
        verticalSpacing: 24
        balancedItemCount: page.screen?.browseCards.length ?? 0
        itemHeight: 120
        model: page.screen?.browseCards ?? []
        delegate: BrowseCollectionCard {
            id: browseCard
            objectName: page.identifier + ".browse." + browseCard.cardId
            width: browseGrid.itemWidth
            height: 120
            onClicked: page.screen?.openBrowseCard(browseCard.cardId)
        }
    }

    Label {
        text: qsTr("Genres")
        font.pixelSize: 22
        font.bold: true
        Accessible.role: Accessible.Heading
    }
    MacAdaptiveGrid {
        id: genreGrid
        objectName: page.identifier + ".genres"
        minimum: 170
        maximum: 240
        horizontalSpacing: 20
        verticalSpacing: 24
        itemHeight: 120
        model: page.screen?.genreCards ?? []
        delegate: BrowseCollectionCard {
            id: genreCard
            objectName: page.identifier + ".genres." + genreCard.cardId
            width: genreGrid.itemWidth
            height: 120
            onClicked: page.screen?.openGenre(genreCard.genre)
        }
    }

    MacLibraryStatusView {
        objectName: page.identifier + ".library"
        title: qsTr("Library Stats")
        metrics: page.screen?.libraryMetrics ?? []
        isLoading: page.screen?.isLoadingLibraryStatus ?? false
    }
}
