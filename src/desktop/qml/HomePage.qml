pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The home destination: the status of the page, the trending carousel, Continue Watching, the
// recommended movies and shows (each with its own error box), the recently added movies and
// their paging footer. Every card opens a detail page through the model; the recently added
// posters ask the model for the next page as they come into view.
MacPage {
    id: page

    property HomeScreen screen

    identifier: "mac.home"
    title: qsTr("Home")
    adapter: screen

    MacStatusView {
        objectName: "mac.home.status"
        isLoading: page.screen?.isInitialLoading ?? false
        error: page.screen?.errorMessage ?? null
        isEmpty: page.screen?.hasNoContent ?? false
        onRetry: page.screen?.refresh()
    }

    HomeTrendingSection {
        visible: (page.screen?.trendingCount ?? 0) > 0
        screen: page.screen
    }

    MacMediaRail {
        objectName: "mac.home.continueWatching"
        visible: (page.screen?.continueWatching.count ?? 0) > 0
        title: qsTr("Continue Watching")
        scrollIdentifier: "continueWatching"
        model: page.screen?.continueWatching ?? null
        delegate: MacPlaybackCard {
            id: playback
            required property string itemId
            required title
            required backdropPath
            required logoPath
            required detail
            required secondaryDetail
            required property bool isMovie
            required property string titleId
            objectName: "mac.home.continueWatching." + playback.itemId
            iconName: "play.fill"
            onClicked: playback.isMovie ? page.screen?.selectMovie(playback.titleId) : page.screen?.selectShow(playback.titleId)
        }
    }

    HomeRecommendationRail {
        objectName: "mac.home.recommendedMovies"
        visible: (page.screen?.recommendedMovies.count ?? 0) > 0
        screen: page.screen
        title: page.screen?.recommendedMoviesTitle ?? ""
        accessibilityTitle: page.screen?.recommendedMoviesAccessibilityTitle ?? ""
        scrollIdentifier: "recommendedMovies"
        model: page.screen?.recommendedMovies ?? null
    }
    MacStatusView {
        objectName: "mac.home.recommendedMovies.error"
        error: page.screen?.recommendedMoviesErrorMessage ?? null
        onRetry: page.screen?.refresh()
    }

    HomeRecommendationRail {
        objectName: "mac.home.recommendedShows"
        visible: (page.screen?.recommendedShows.count ?? 0) > 0
        screen: page.screen
        title: page.screen?.recommendedShowsTitle ?? ""
        accessibilityTitle: page.screen?.recommendedShowsAccessibilityTitle ?? ""
        scrollIdentifier: "recommendedShows"
        model: page.screen?.recommendedShows ?? null
    }
    MacStatusView {
        objectName: "mac.home.recommendedShows.error"
        error: page.screen?.recommendedShowsErrorMessage ?? null
        onRetry: page.screen?.refresh()
    }

    MacMediaRail {
        objectName: "mac.home.recentMovies"
        title: qsTr("Recently Added Movies")
        scrollIdentifier: "recentMovies"
        model: page.screen?.recentMovies ?? null
        delegate: MacPosterCard {
            id: poster
            required property int index
            required title
            required property string posterPath
            required property string titleId
            objectName: "mac.home.recentMovies." + poster.index
            path: poster.posterPath
            enabled: poster.titleId !== ""
            onClicked: page.screen?.selectMovie(poster.titleId)
            Component.onCompleted: page.screen?.recentMovieAppeared(poster.index)
            ListView.onReused: page.screen?.recentMovieAppeared(poster.index)
        }
    }

    MacCatalogPaginationView {
        objectName: "mac.home.recentMovies.footer"
        isLoading: page.screen?.isLoadingRecentMovies ?? false
        hasMore: page.screen?.hasMoreRecentMovies ?? false
        itemCount: page.screen?.recentMovies.count ?? 0
        hasError: (page.screen?.errorMessage ?? null) !== null
    }
}
