import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A detail page of the shared detail components over values the test sets, with a record of
// what they reported.
Item {
    id: host

    property var sections: []
    property bool collapses: false
    property var chips: []
    property int ratingValue: 0
    property bool ratingBusy: false
    property bool ratingEnabled: true
    property string ratingError
    property var reason: null
    property bool feedbackBusy: false
    property var metrics: []
    property bool metricsLoading: false
    property TrailerRailModel trailers: null
    property var reports: []

    function report(text: string): void {
        host.reports = host.reports.concat([text]);
    }

    MacPage {
        anchors.fill: parent
        identifier: "mac.movie.detail"

        MacDetailInfoView {
            objectName: "host.info"
            title: "Movie Info"
            sections: host.sections
            collapsesLinks: host.collapses
        }
        MacMetadataView {
            objectName: "host.chips"
            items: host.chips
        }
        MacRatingView {
            objectName: "host.rating"
            value: host.ratingValue
            isBusy: host.ratingBusy
            isEnabled: host.ratingEnabled
            error: host.ratingError
            onRate: value => host.report("set " + value)
            onClear: host.report("clear")
        }
        MacRecommendationMenu {
            objectName: "host.menu"
            reason: host.reason
            isBusy: host.feedbackBusy
            itemTitle: "Arrival"
            onFeedback: value => host.report("feedback " + value)
        }
        MacTrailerRail {
            objectName: "host.trailers"
            trailers: host.trailers
        }
        MacLibraryStatusView {
            objectName: "host.library"
            title: "Library Stats"
            metrics: host.metrics
            isLoading: host.metricsLoading
        }
    }
}
