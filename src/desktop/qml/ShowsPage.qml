import QtQuick
import Vantrel.Desktop

// The shows destination: the recently added shows, the show lists and genres, the figures of
// shows, seasons and episodes.
BrowseTabPage {
    identifier: "mac.shows"
    title: qsTr("Shows")
    railTitle: qsTr("Recently Added Shows")
}
