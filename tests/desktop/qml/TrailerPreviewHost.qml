import QtQuick
import Vantrel.Desktop

// A detail page's hero with its trailer preview: `heroVideo` is a trailer card and
// `heroContext` the page's preview context.
ViewEnvironment {
    id: host

    property var heroVideo: null
    property var heroContext: null

    MacPage {
        anchors.fill: parent
        identifier: "mac.movie.detail"

        MacHeroView {
            objectName: "host.hero"
            title: "The Long Voyage"
            subtitle: "2024 · Drama"
            video: host.heroVideo
            context: host.heroContext
        }
    }
}
