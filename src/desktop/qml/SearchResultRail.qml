pragma ComponentBehavior: Bound
import QtQuick
import Vantrel.Desktop

// A rail of the search page's catalog results: one poster card per result, disabled when the
// result opens nothing; a click hands the rail and the card's id to the page's adapter, which
// sends the result's action.
MacMediaRail {
    id: rail

    property SearchScreen screen
    /// "movies", "shows", "people", "discoverMovies" or "discoverShows".
    property string railName

    delegate: MacPosterCard {
        id: poster
        required property string itemId
        required title
        required property string posterPath
        required subtitle
        required enabled
        objectName: rail.objectName + "." + poster.itemId
        path: poster.posterPath
        onClicked: rail.screen?.openResult(rail.railName, poster.itemId)
    }
}
