pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The page of a movie or show the movie database knows, in the library or not: the status
// block, then, once the detail is loaded, the hero (pressing it does what the primary request
// button does), the "Request Status" box, the overview, the quick facts, the trailers, the cast
// and crew and the information. A reload keeps the sections. The model opens the library's
// copy once the title is available and a person's page from a cast card.
MacPage {
    id: page

    property TMDBDetailScreen screen
    readonly property bool hasDetail: page.screen?.hasDetail ?? false
    readonly property var shownDetail: page.screen?.content ?? ({})
    readonly property var box: page.screen?.requestBox ?? ({})
    readonly property bool isShow: page.screen?.identifier === "mac.tmdb.show"

    identifier: page.screen?.identifier ?? "mac.tmdb.movie"
    title: page.screen?.pageTitle ?? qsTr("Movie")
    adapter: page.screen?.adapter ?? null

    MacStatusView {
        objectName: "macTMDBDetail.status"
        isLoading: page.screen?.isLoading ?? false
        error: page.screen?.errorMessage ?? null
        onRetry: page.screen?.retry()
    }

    MacHeroView {
        objectName: "macTMDBDetail.hero"
        visible: page.hasDetail
        title: page.shownDetail.title ?? ""
        path: page.shownDetail.backdropPath ?? ""
        subtitle: page.shownDetail.tagline ?? ""
        logoPath: page.shownDetail.logoPath ?? null
        enabled: page.box.isPrimaryEnabled ?? false
        onClicked: page.screen?.primaryRequest()
    }

    MacMediaRequestActions {
        objectName: "macTMDBDetail.request"
        visible: page.hasDetail
        statusLine: page.box.statusLine ?? ""
        primaryTitle: page.box.primaryTitle ?? ""
        primarySymbol: page.box.primarySymbol ?? ""
        isPrimaryEnabled: page.box.isPrimaryEnabled ?? false
        isBusy: page.box.isBusy ?? false
        removeTitle: page.box.removeTitle ?? null
        isRemoving: page.box.isRemoving ?? false
        error: page.box.error ?? null
        onPrimary: page.screen?.primaryRequest()
        onRemove: page.screen?.removeRequest()
    }

    MacDetailOverview {
        objectName: "macTMDBDetail.overview"
        visible: page.hasDetail && page.shownDetail.overview !== null && page.shownDetail.overview !== undefined
        text: page.shownDetail.overview ?? ""
        collapsedLineLimit: 5
    }

    MacMetadataView {
        objectName: "macTMDBDetail.chips"
        visible: page.hasDetail
        items: page.shownDetail.chips ?? []
    }

    MacTrailerRail {
        objectName: "macTMDBDetail.trailers"
        visible: page.hasDetail && (page.screen?.trailers.count ?? 0) > 0
        trailers: page.screen?.trailers ?? null
    }

    MacMediaRail {
        objectName: "macTMDBDetail.cast"
        visible: page.hasDetail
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
            objectName: "macTMDBDetail.cast." + card.itemId
            enabled: card.selectable
            onClicked: page.screen?.openPerson(card.memberId)
        }
    }

    MacDetailInfoView {
        objectName: "macTMDBDetail.info"
        visible: page.hasDetail
        title: page.isShow ? qsTr("Show Info") : qsTr("Movie Info")
        sections: page.shownDetail.sections ?? []
        collapsesLinks: false
    }
}
