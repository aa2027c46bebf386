pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The personal destination: tiles that open the profile, the requests, the downloads and (for
// administrators) the admin console; the movie and show watchlists, whose titles are removed at
// once from a card's menus; and the movie and show histories. Each model has its status above
// its two rails; a rail says what it will hold while its list is empty and its model neither
// loads nor failed. Cards open the title's page; cards near the end of a rail ask for the next
// page as they come into view.
MacPage {
    id: page

    property MyVantrelScreen screen
    // The history adapter told that the page is shown, if any.
    property ScreenAdapter reportedHistory: null

    function reportHistory(): void {
        const next = page.completed && page.shown ? (page.screen?.history ?? null) : null;
        if (page.reportedHistory === next)
            return;
        if (page.reportedHistory)
            page.reportedHistory.disappeared(page);
        page.reportedHistory = next;
        if (next)
            next.appeared(page);
    }

    identifier: "mac.myVantrel"
    title: qsTr("MyVantrel")
    adapter: screen
    onShownChanged: page.reportHistory()
    onCompletedChanged: page.reportHistory()
    onScreenChanged: page.reportHistory()
    Component.onDestruction: {
        if (page.reportedHistory)
            page.reportedHistory.disappeared(page);
    }

    MacAdaptiveGrid {
        id: tiles
        objectName: "mac.myVantrel.tiles"
        Layout.fillWidth: true
        minimum: 220
        maximum: 320
        horizontalSpacing: 20
        verticalSpacing: 20
        itemHeight: 184
        model: page.screen?.tiles ?? []
        delegate: ManagementTile {
            id: tile
            required property var modelData
            objectName: "mac.myVantrel.tile." + tile.modelData.route
            width: tiles.itemWidth
            height: 184
            title: tile.modelData.title
            iconName: tile.modelData.iconName
            start: tile.modelData.start
            end: tile.modelData.end
            onClicked: page.screen?.openTile(tile.modelData.route)
        }
    }

    MacStatusView {
        objectName: "mac.myVantrel.watchlistStatus"
        isLoading: page.screen?.isLoading ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.refresh()
    }

    PersonalRail {
        objectName: "mac.myVantrel.movieWatchlist"
        title: qsTr("Movie Watchlist")
        emptyText: qsTr("Save movies to your watchlist from their detail page.")
        showsEmptyText: page.screen?.showsMovieEmptyText ?? false
        model: page.screen?.watchlist ?? null
        delegate: WatchlistPosterCard {
            id: movie
            required property int index
            required title
            required property string posterPath
            objectName: "mac.myVantrel.movieWatchlist." + movie.index
            path: movie.posterPath
            onClicked: page.screen?.openMovie(movie.index)
            onRemove: page.screen?.removeMovie(movie.index)
            Component.onCompleted: page.screen?.movieAppeared(movie.index)
            ListView.onReused: page.screen?.movieAppeared(movie.index)
        }
    }
    PersonalRail {
        objectName: "mac.myVantrel.showWatchlist"
        title: qsTr("Show Watchlist")
        emptyText: qsTr("Save shows to your watchlist from their detail page.")
        showsEmptyText: page.screen?.showsShowEmptyText ?? false
        model: page.screen?.showWatchlist ?? null
        delegate: WatchlistPosterCard {
            id: show
            required property int index
            required title
            required property string posterPath
            objectName: "mac.myVantrel.showWatchlist." + show.index
            path: show.posterPath
            onClicked: page.screen?.openShow(show.index)
            onRemove: page.screen?.removeShow(show.index)
            Component.onCompleted: page.screen?.showAppeared(show.index)
            ListView.onReused: page.screen?.showAppeared(show.index)
        }
    }

    MacStatusView {
        objectName: "mac.myVantrel.historyStatus"
        isLoading: page.screen?.history.isLoading ?? false
        error: page.screen?.history.errorMessage ?? null
        onRetry: page.screen?.history.refresh()
    }

    PersonalRail {
        objectName: "mac.myVantrel.movieHistory"
        title: qsTr("Movie History")
        emptyText: qsTr("Movies you watch will appear here with your last viewing date.")
        showsEmptyText: page.screen?.history.showsMovieEmptyText ?? false
        model: page.screen?.history.movieEntries ?? null
        delegate: MacPlaybackCard {
            id: watchedMovie
            required property int index
            required title
            required backdropPath
            required logoPath
            required property var lastPlayedAt
            objectName: "mac.myVantrel.movieHistory." + watchedMovie.index
            iconName: "clock"
            detail: MacComponents.watchedDateText(watchedMovie.lastPlayedAt)
            onClicked: page.screen?.history.openMovie(watchedMovie.index)
            Component.onCompleted: page.screen?.history.movieAppeared(watchedMovie.index)
            ListView.onReused: page.screen?.history.movieAppeared(watchedMovie.index)
        }
    }
    PersonalRail {
        objectName: "mac.myVantrel.showHistory"
        title: qsTr("Show History")
        emptyText: qsTr("Shows you watch will appear here with your episode progress.")
        showsEmptyText: page.screen?.history.showsShowEmptyText ?? false
        model: page.screen?.history.showEntries ?? null
        delegate: MacPlaybackCard {
            id: watchedShow
            required property int index
            required title
            required backdropPath
            required logoPath
            required property string episodeCode
            required property var lastPlayedAt
            objectName: "mac.myVantrel.showHistory." + watchedShow.index
            iconName: "clock"
            detail: watchedShow.episodeCode
            secondaryDetail: MacComponents.watchedDateText(watchedShow.lastPlayedAt)
            onClicked: page.screen?.history.openShow(watchedShow.index)
            Component.onCompleted: page.screen?.history.showAppeared(watchedShow.index)
            ListView.onReused: page.screen?.history.showAppeared(watchedShow.index)
        }
    }
}
