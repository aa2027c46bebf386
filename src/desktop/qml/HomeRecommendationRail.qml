pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vantrel.Desktop

// A rail of recommended titles on the home page: each a poster over its recommendation menu
// (why it was recommended and the feedback choices, busy while its feedback is sent). A title
// that is not in the library shows disabled, and its menu does nothing.
MacMediaRail {
    id: rail

    property HomeScreen screen
    /// The items whose feedback is being sent.
    readonly property var busyItems: rail.screen ? rail.screen.feedbackInFlight : []

    delegate: Column {
        id: card
        required property string itemId
        required property string title
        required property string posterPath
        required property string titleId
        required property string mediaType
        required property var reason
        required property string itemTitle
        objectName: rail.objectName + "." + card.itemId
        spacing: 6

        MacPosterCard {
            objectName: card.objectName + ".poster"
            title: card.title
            path: card.posterPath
            enabled: card.titleId !== ""
            onClicked: card.mediaType === "movie" ? rail.screen?.selectMovie(card.titleId) : rail.screen?.selectShow(card.titleId)
        }
        MacRecommendationMenu {
            objectName: card.objectName + ".menu"
            reason: card.reason
            itemTitle: card.itemTitle
            isBusy: rail.busyItems.indexOf(card.itemId) >= 0
            onFeedback: value => {
                if (card.titleId !== "")
                    rail.screen?.sendFeedback(card.itemId, card.mediaType, card.titleId, value);
            }
        }
    }
}
