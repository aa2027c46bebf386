pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The page of one library movie: the status block, then, once the movie is loaded, the hero,
// the action row (Play or Resume, Restart beside Resume, the watchlist, the download control's
// slot, Share; one row when it fits, else a column in the same order), the overview, the quick
// facts, the user's rating, the trailers, the cast and crew, the movie's information and the
// last download error. A reload keeps the sections. Playing goes through the adapter, which
// hands the one request of the movie to the window; the share and download selection sheets
// follow the model.
//
// The download control slot (`MacDownloadSlot`) loads `screen.downloadControl` (nothing while
// it is empty) and gives it the state's raw value ("" for none), the local record (its stage,
// progress and last error, for the status line and the failure text), `isBusy` and
// `canPlayOffline`; its requests reach the model, the downloads page and the movie's request.
MacPage {
    id: page

    property MovieDetailScreen screen
    readonly property bool hasMovie: page.screen?.hasMovie ?? false
    readonly property var shownMovie: page.screen?.content ?? ({})

    identifier: "mac.movie.detail"
    title: page.screen?.pageTitle ?? qsTr("Movie")
    adapter: page.screen

    MacStatusView {
        objectName: "macMovieDetail.status"
        isLoading: page.screen?.isLoading ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.retry()
    }

    MacHeroView {
        objectName: "macMovieDetail.hero"
        visible: page.hasMovie
        title: page.shownMovie.title ?? ""
        path: page.shownMovie.backdropPath ?? ""
        subtitle: page.shownMovie.tagline ?? ""
        logoPath: page.shownMovie.logoPath ?? null
        video: page.shownMovie.heroVideo ?? null
        context: page.screen?.trailerPreview ?? null
        enabled: page.screen?.canStartPlayback ?? false
        onClicked: page.screen?.play(false)
    }

    MacFirstFittingLayout {
        id: actions
        objectName: "macMovieDetail.actions"
        visible: page.hasMovie
        spacing: 10

        MacSymbolButton {
            objectName: "macMovieDetail.play"
            text: page.screen?.primaryTitle ?? qsTr("Play")
            symbol: "play.fill"
            prominent: true
            enabled: page.screen?.canStartPlayback ?? false
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: page.screen?.play(false)
        }
        MacSymbolButton {
            objectName: "macMovieDetail.restart"
            text: qsTr("Restart")
            visible: page.screen?.showsRestart ?? false
            enabled: page.screen?.canStartPlayback ?? false
            flat: true
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: page.screen?.play(true)
        }
        MacSymbolButton {
            objectName: "macMovieDetail.watchlist"
            readonly property bool listed: page.screen?.isInWatchlist ?? false
            text: listed ? qsTr("Remove from Watchlist") : qsTr("Add to Watchlist")
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: listed ? page.screen?.removeFromWatchlist() : page.screen?.addToWatchlist()
        }
        MacDownloadSlot {
            objectName: "macMovieDetail.download"
            source: page.screen?.downloadControl ?? ""
            downloadState: page.screen?.downloadState ?? ""
            download: page.screen?.download ?? ({})
            isBusy: page.screen?.isDownloadRequestInFlight ?? false
            canPlayOffline: page.screen?.canPlayOffline ?? false
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onRequestDownload: page.screen?.requestDownload()
            onManage: page.screen?.manageDownloads()
            onPlayOffline: page.screen?.playOffline()
        }
        MacSymbolButton {
            objectName: "macMovieDetail.share"
            text: qsTr("Share")
            symbol: "square.and.arrow.up"
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: page.screen?.share()
        }
    }

    MacDetailOverview {
        objectName: "macMovieDetail.overview"
        visible: page.hasMovie && page.shownMovie.overview !== null && page.shownMovie.overview !== undefined
        text: page.shownMovie.overview ?? ""
    }

    MacMetadataView {
        objectName: "macMovieDetail.chips"
        visible: page.hasMovie
        items: page.shownMovie.chips ?? []
    }

    MacRatingView {
        objectName: "macMovieDetail.rating"
        visible: page.hasMovie
        value: page.screen?.ratingValue ?? 0
        isEnabled: page.screen?.canEditRating ?? false
        isBusy: page.screen?.isRatingRequestInFlight ?? false
        error: page.screen?.ratingErrorMessage ?? ""
        onRate: value => page.screen?.setRating(value)
        onClear: page.screen?.clearRating()
    }

    MacTrailerRail {
        objectName: "macMovieDetail.trailers"
        visible: page.hasMovie && (page.screen?.trailers.count ?? 0) > 0
        trailers: page.screen?.trailers ?? null
    }

    MacMediaRail {
        objectName: "macMovieDetail.cast"
        visible: page.hasMovie
        title: qsTr("Cast & Crew")
        model: page.screen?.cast ?? null
        delegate: MacCastCard {
            id: card
            required property int index
            required property string itemId
            required property var memberId
            required name
            required profilePath
            required roles
            required property bool selectable
            objectName: "macMovieDetail.cast." + card.itemId
            enabled: card.selectable
            onClicked: page.screen?.openPerson(card.memberId)
        }
    }

    MacDetailInfoView {
        objectName: "macMovieDetail.info"
        visible: page.hasMovie
        title: qsTr("Movie Info")
        sections: page.shownMovie.sections ?? []
        collapsesLinks: false
    }

    Label {
        objectName: "macMovieDetail.downloadError"
        visible: page.hasMovie && (page.screen?.downloadErrorMessage ?? null) !== null
        text: page.screen?.downloadErrorMessage ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: "red"
        Layout.fillWidth: true
    }

    ModalSheet {
        host: page.screen?.shareSheet ?? null
    }
    ModalSheet {
        host: page.screen?.downloadSheet ?? null
    }
}
