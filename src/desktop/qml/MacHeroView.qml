import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The large header of the home and detail pages: the backdrop filling a rounded panel as high
// as the page asks (`MacComponents.heroHeight` of the page viewport), a dark gradient rising
// from the bottom, and at the bottom leading corner the title's logo, cut to its visible
// pixels (80 high, at most 256 wide) over a soft dark shadow, or the name in large bold type
// while the logo loads, failed or is absent, with an optional subtitle. The whole panel is one
// button (`clicked`).
// `previewComponent` is the slot of the trailer preview (by default `TrailerPreview` of `video`,
// a trailer card, in `context`, the page's `TrailerPreviewContext`), shown over the still
// backdrop when both `video` and `context` are given; until its first frame the backdrop shows.
MacCardButton {
    id: hero

    property string path
    /// Empty for none.
    property string subtitle
    /// Empty for none; any value (even a blank one) widens the side insets to 48.
    property var logoPath: null
    property var video: null
    property var context: null
    property Component previewComponent: defaultPreview
    property color cornerColor: UtilityScreenStyle.pageBackground

    readonly property size viewport: hero.PageEnvironment.viewport
    readonly property bool hasLogoPath: hero.logoPath !== null && hero.logoPath !== undefined
    readonly property string logoURL: hero.hasLogoPath ? MacComponents.tmdbImageURL(String(hero.logoPath).trim(), "w500") : ""
    readonly property real sideInset: hero.hasLogoPath ? 48 : 24
    // The size of the logo that last loaded, after trimming, and its URL.
    property size trimmedLogoSize: Qt.size(0, 0)
    property string trimmedLogoURL
    readonly property size logoBox: {
        const measured = hero.trimmedLogoURL === hero.logoURL ? hero.trimmedLogoSize : Qt.size(0, 0);
        const box = MacComponents.heroLogoSize(measured, 256);
        return box.width > 0 ? box : Qt.size(256, 80);
    }
    readonly property bool showsPreview: hero.previewComponent !== null && hero.video !== null && hero.video !== undefined
                                         && hero.context !== null && hero.context !== undefined

    radius: 22
    showsTooltip: false
    implicitWidth: hero.viewport.width
    implicitHeight: MacComponents.heroHeight(hero.viewport.width, hero.viewport.height)
    Layout.fillWidth: true
    Layout.preferredHeight: hero.implicitHeight

    // Made by the panel's loader below, inside this file's context, where `hero` resolves; the
    // linter does not follow ids into a component.
    Component {
        id: defaultPreview
        TrailerPreview {
            video: hero.video // qmllint disable unqualified
            context: hero.context // qmllint disable unqualified
        }
    }

    Item {
        id: panel
        anchors.fill: parent
        clip: true

        MacArtworkView {
            anchors.fill: parent
            path: hero.path
            aspectRatio: panel.width / Math.max(panel.height, 1)
            radius: 0
        }
        Loader {
            objectName: "macHero.preview"
            anchors.fill: parent
            active: hero.showsPreview
            sourceComponent: hero.previewComponent
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.5; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
            }
        }
        Column {
            id: text
            x: hero.sideInset
            y: panel.height - 24 - height
            width: Math.max(0, panel.width - 2 * hero.sideInset)
            spacing: 8

            Item {
                width: parent.width
                height: logo.visible ? hero.logoBox.height : name.implicitHeight
                LogoShadowImage {
                    objectName: "macHero.logoShadow"
                    logoImage: logo
                }
                TrimmedLogoImage {
                    id: logo
                    objectName: "macHero.logo"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: hero.logoBox.width
                    height: hero.logoBox.height
                    url: hero.logoURL
                    visible: logo.phase === "success"
                    Accessible.name: hero.title
                    onImageReady: size => {
                        hero.trimmedLogoSize = size;
                        hero.trimmedLogoURL = logo.url;
                    }
                }
                Label {
                    id: name
                    objectName: "macHero.name"
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    width: parent.width
                    visible: !logo.visible
                    text: hero.title
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 30
                    font.bold: true
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Label {
                objectName: "macHero.subtitle"
                visible: hero.subtitle !== ""
                width: parent.width
                text: hero.subtitle
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        CornerMask {
            anchors.fill: parent
            radius: 22
            color: hero.cornerColor
        }
    }
}
