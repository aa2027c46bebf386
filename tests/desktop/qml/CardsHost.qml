import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A library page of shared components: a hero, a rail of posters, a rail of playback cards, a
// collection card and an artwork view, with counters of what was clicked or swiped.
ViewEnvironment {
    id: host
    objectName: "host.environment"

    property int posterCount: 30
    property bool pageBuilt: true
    property var heroLogoPath: null
    property bool heroEnabled: true
    property var heroVideo: null
    property var heroContext: null
    property string artworkPath: "/poster.jpg"
    property real artworkRatio: 2 / 3
    property var clicks: []
    property var swipes: []

    function record(name: string): void {
        host.clicks = host.clicks.concat([name]);
    }

    Loader {
        anchors.fill: parent
        active: host.pageBuilt
        sourceComponent: MacPage {
            identifier: "mac.home"

            MacHeroView {
                objectName: "host.hero"
                title: "The <b>Long</b> Voyage"
                subtitle: "2024 · Drama"
                path: "/backdrop.jpg"
                logoPath: host.heroLogoPath
                video: host.heroVideo
                context: host.heroContext
                enabled: host.heroEnabled
                previewComponent: Rectangle { objectName: "host.preview"; color: "#40ff0000" }
                onClicked: host.record("hero")
            }

            MacMediaRail {
                objectName: "host.posters"
                title: "Posters"
                model: host.posterCount
                delegate: MacPosterCard {
                    required property int index
                    objectName: "poster." + index
                    title: "Film " + index + (index === 1 ? " with a title long enough for three lines of text" : "")
                    subtitle: index % 2 === 0 ? "2024" : ""
                    path: "/p" + index + ".jpg"
                    enabled: index !== 3
                    onClicked: host.record("poster." + index)
                }
            }

            MacMediaRail {
                objectName: "host.playback"
                title: "Continue"
                accessibilityTitle: "Continue Watching"
                scrollIdentifier: "continueWatching"
                model: 2
                delegate: MacPlaybackCard {
                    required property int index
                    objectName: "playback." + index
                    title: "Show " + index
                    backdropPath: "/b" + index + ".jpg"
                    detail: MacComponents.episodeText(1, 5)
                    secondaryDetail: index === 0 ? MacComponents.runtimeText(45) : ""
                    iconName: index === 0 ? "play.fill" : "clock"
                    onClicked: host.record("playback." + index)
                }
            }

            MacCollectionCard {
                objectName: "host.collection"
                title: "History"
                asset: "history"
                onClicked: host.record("collection")
            }

            MacArtworkView {
                objectName: "host.artwork"
                Layout.preferredWidth: 400
                Layout.preferredHeight: 400
                path: host.artworkPath
                aspectRatio: host.artworkRatio
            }

            MacAdminPosterView {
                objectName: "host.adminPoster"
                posterPath: "/p0.jpg"
                posterWidth: 44
            }

            Rectangle {
                objectName: "host.swipeArea"
                implicitWidth: 300
                implicitHeight: 100
                color: "#eef"
                TrackpadSwipeCapture {
                    objectName: "host.swipe"
                    anchors.fill: parent
                    onHorizontalScroll: direction => host.swipes = host.swipes.concat([direction])
                }
            }
        }
    }
}
