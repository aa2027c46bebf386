import QtQuick
import Vantrel.Desktop

// The movies destination: the latest releases, the movie lists and genres, the movie figures.
BrowseTabPage {
    identifier: "mac.movies"
    title: qsTr("Movies")
    railTitle: qsTr("Recent Releases")
}
