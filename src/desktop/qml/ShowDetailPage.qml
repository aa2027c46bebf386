pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The page of one library show: the status block, then, once the show is loaded, the hero, the
// action row (Play or Resume, the watchlist, Share; one row when it fits, else a column in the
// same order), the resume line, the overview, the chips, the user's rating, the seasons section,
// the show's trailers, the cast and crew, the show's information and the last download error. A
// reload keeps the sections. Playing goes through the adapter, which hands the episode's request
// and its queue of later episodes to the window; the share and download selection sheets
// follow the model.
//
// The seasons section has no frame of its own: its items stand in the page's column. The
// header holds the season picker (180 wide) and the season's download control with its progress
// line side by side when they fit, else one above the other (the picker at most 240 wide); then
// the season's trailers, "No episodes available." for a season without episodes (or alone, for
// a show without seasons), and one row per episode, each followed by a divider. Rows are keyed
// by the episode; when the season changes the rows stay and take the new season's episodes by
// position (building fifty rows again froze the page), each folding its overview for its new
// episode, so nothing a row unfolded moves to another episode. The download control slots load
// `screen.downloadControl` as the movie page's does.
MacPage {
    id: page

    property ShowDetailScreen screen
    readonly property bool hasShow: page.screen?.hasShow ?? false
    readonly property var shownShow: page.screen?.content ?? ({})
    readonly property bool hasSeason: page.hasShow && (page.screen?.seasonIndex ?? -1) >= 0

    identifier: "mac.show.detail"
    title: page.screen?.pageTitle ?? qsTr("Show")
    adapter: page.screen

    MacStatusView {
        objectName: "macShowDetail.status"
        isLoading: page.screen?.isLoading ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.retry()
    }

    MacHeroView {
        objectName: "macShowDetail.hero"
        visible: page.hasShow
        title: page.shownShow.title ?? ""
        path: page.shownShow.backdropPath ?? ""
        subtitle: page.shownShow.tagline ?? ""
        logoPath: page.shownShow.logoPath ?? null
        video: page.shownShow.heroVideo ?? null
        context: page.screen?.trailerPreview ?? null
        enabled: page.screen?.canStart ?? false
        onClicked: page.screen?.play()
    }

    MacFirstFittingLayout {
        objectName: "macShowDetail.actions"
        visible: page.hasShow
        spacing: 10

        MacSymbolButton {
            objectName: "macShowDetail.play"
            text: page.screen?.primaryTitle ?? qsTr("Play")
            symbol: "play.fill"
            prominent: true
            enabled: page.screen?.canStart ?? false
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: page.screen?.play()
        }
        MacSymbolButton {
            objectName: "macShowDetail.watchlist"
            readonly property bool listed: page.screen?.isInWatchlist ?? false
            text: listed ? qsTr("Remove from Watchlist") : qsTr("Add to Watchlist")
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: listed ? page.screen?.removeFromWatchlist() : page.screen?.addToWatchlist()
        }
        MacSymbolButton {
            objectName: "macShowDetail.share"
            text: qsTr("Share")
            symbol: "square.and.arrow.up"
            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
            onClicked: page.screen?.share()
        }
    }

    Label {
        objectName: "macShowDetail.resumeLine"
        visible: page.hasShow && text !== ""
        text: page.screen?.resumeLine ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: SecondaryStyle.color
        Layout.fillWidth: true
    }

    MacDetailOverview {
        objectName: "macShowDetail.overview"
        visible: page.hasShow && page.shownShow.overview !== null && page.shownShow.overview !== undefined
        text: page.shownShow.overview ?? ""
        collapsedLineLimit: 5
    }

    MacMetadataView {
        objectName: "macShowDetail.chips"
        visible: page.hasShow
        items: page.shownShow.chips ?? []
    }

    MacRatingView {
        objectName: "macShowDetail.rating"
        visible: page.hasShow
        value: page.screen?.ratingValue ?? 0
        isEnabled: page.screen?.canEditRating ?? false
        isBusy: page.screen?.isRatingRequestInFlight ?? false
        error: page.screen?.ratingErrorMessage ?? ""
        onRate: value => page.screen?.setRating(value)
        onClear: page.screen?.clearRating()
    }

    // The seasons section.

    MacFirstFittingLayout {
        id: seasonHeader
        objectName: "macShowDetail.seasonHeader"
        visible: page.hasSeason
        spacing: 16
        stackedSpacing: 12

        Item {
            id: pickerFrame
            objectName: "macShowDetail.seasonPickerFrame"
            implicitWidth: 180
            implicitHeight: pickerRow.implicitHeight
            Layout.preferredWidth: seasonHeader.fitsOneLine ? 180 : Math.min(240, seasonHeader.width)
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop

            RowLayout {
                id: pickerRow
                anchors.fill: parent
                spacing: 8
                Label {
                    text: qsTr("Season")
                }
                ComboBox {
                    id: picker
                    objectName: "macShowDetail.seasonPicker"
                    model: page.screen?.seasons ?? []
                    textRole: "text"
                    currentIndex: page.screen?.seasonIndex ?? -1
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: qsTr("Season")
                    Layout.fillWidth: true
                    onActivated: index => page.screen?.pickSeason(index)
                }
            }
        }
        ColumnLayout {
            objectName: "macShowDetail.seasonDownload"
            spacing: 6
            Layout.alignment: Qt.AlignLeft | Qt.AlignTop

            MacDownloadSlot {
                objectName: "macShowDetail.seasonDownloadControl"
                source: page.screen?.downloadControl ?? ""
                downloadState: page.screen?.seasonDownloadState ?? ""
                download: page.screen?.seasonDownload ?? ({})
                isBusy: page.screen?.isSeasonDownloadBusy ?? true
                isSeason: true
                onRequestDownload: page.screen?.downloadSeason()
                onManage: page.screen?.manageDownloads()
            }
            Label {
                objectName: "macShowDetail.seasonProgress"
                visible: text !== ""
                text: page.screen?.seasonProgress ?? ""
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: SecondaryStyle.color
            }
        }
    }

    MacTrailerRail {
        objectName: "macShowDetail.seasonTrailers"
        visible: page.hasSeason && (page.screen?.seasonTrailerTitle ?? "") !== "" && (page.screen?.seasonTrailers.count ?? 0) > 0
        title: page.screen?.seasonTrailerTitle ?? ""
        trailers: page.screen?.seasonTrailers ?? null
    }

    Label {
        objectName: "macShowDetail.noEpisodes"
        visible: page.hasShow && (!page.hasSeason || (page.screen?.showsNoEpisodes ?? false))
        text: qsTr("No episodes available.")
        color: SecondaryStyle.color
    }

    Repeater {
        model: page.hasSeason ? page.screen?.episodes ?? null : null
        delegate: ColumnLayout {
            id: entry
            required property string itemId
            required property string title
            required property var overview
            required property string runtime
            required property string resume
            required property string stillPath
            required property bool canPlay
            required property bool showsRestart
            required property string downloadState
            required property var download
            required property bool isDownloadBusy
            required property bool canPlayOffline
            objectName: "macShowDetail.episode." + entry.itemId
            spacing: 12
            Layout.fillWidth: true

            MacEpisodeRow {
                objectName: "macShowDetail.episodeRow"
                episodeKey: entry.itemId
                title: entry.title
                overview: entry.overview
                runtime: entry.runtime
                resume: entry.resume
                stillPath: entry.stillPath
                canPlay: entry.canPlay
                showsRestart: entry.showsRestart
                downloadState: entry.downloadState
                downloadRecord: entry.download
                isDownloadBusy: entry.isDownloadBusy
                canPlayOffline: entry.canPlayOffline
                downloadControl: page.screen?.downloadControl ?? ""
                onPlay: page.screen?.playEpisode(entry.itemId, false)
                onRestart: page.screen?.playEpisode(entry.itemId, true)
                onDownload: page.screen?.downloadEpisode(entry.itemId)
                onManage: page.screen?.manageDownloads()
            }
            Rectangle {
                objectName: "macShowDetail.divider"
                implicitHeight: 1
                color: UtilityScreenStyle.borderColor
                Layout.fillWidth: true
            }
        }
    }

    // The rest of the page.

    MacTrailerRail {
        objectName: "macShowDetail.trailers"
        visible: page.hasShow && (page.screen?.trailers.count ?? 0) > 0
        trailers: page.screen?.trailers ?? null
    }

    MacMediaRail {
        objectName: "macShowDetail.cast"
        visible: page.hasShow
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
            objectName: "macShowDetail.cast." + card.itemId
            enabled: card.selectable
            onClicked: page.screen?.openPerson(card.memberId)
        }
    }

    MacDetailInfoView {
        objectName: "macShowDetail.info"
        visible: page.hasShow
        title: qsTr("Show Info")
        sections: page.shownShow.sections ?? []
        collapsesLinks: false
    }

    Label {
        objectName: "macShowDetail.downloadError"
        visible: page.hasShow && (page.screen?.downloadErrorMessage ?? null) !== null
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
