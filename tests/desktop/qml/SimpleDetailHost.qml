import QtQuick
import Vantrel.Desktop

// The plain movie detail over the lines the test gives.
Item {
    id: host
    width: 1400
    height: 700

    property var movie: ({})

    MacMovieDetailView {
        anchors.fill: parent
        movie: host.movie
    }
}
