pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The home page's carousel over the trending movies: the hero of the selected movie, arrows
// at its sides while the pointer is over it (always in snapshot runs), a dot per movie below,
// and horizontal swipes. It moves only when the user moves it and stops at either end. A new
// hero slides in from the trailing edge going forward, from the leading edge going back, over
// 0.3 s; without motion (snapshot runs, reduced motion) it changes at once. The arrows fade in
// and out over 0.2 s (not in snapshot runs). The dots reach the keyboard; each names its
// position ("Trending item 3").
ColumnLayout {
    id: section

    property HomeScreen screen
    readonly property bool snapshotMode: MacComponents.snapshotTesting()
    readonly property bool animated: !section.snapshotMode && !MotionPreference.reduceMotion
    readonly property bool hovered: heroHover.hovered
    readonly property var hero: section.screen ? section.screen.trendingHero : ({})

    spacing: 12
    Layout.fillWidth: true

    Item {
        id: stage
        objectName: "mac.home.trending"
        Layout.fillWidth: true
        Layout.preferredHeight: heroView.implicitHeight
        implicitHeight: heroView.implicitHeight
        clip: true

        HoverHandler { id: heroHover }
        TrackpadSwipeCapture {
            anchors.fill: parent
            onHorizontalScroll: direction => section.screen?.moveTrendingBy(direction)
        }

        MacHeroView {
            id: heroView
            objectName: "mac.home.hero"
            width: stage.width
            title: section.hero.title ?? ""
            path: section.hero.backdropPath ?? ""
            subtitle: section.hero.subtitle ?? ""
            logoPath: section.hero.logoPath ?? null
            enabled: (section.hero.titleId ?? "") !== ""
            onClicked: section.screen?.openTrendingHero()

            NumberAnimation {
                id: slide
                target: heroView
                property: "x"
                duration: 300
                easing.type: Easing.InOutQuad
            }
        }

        RowLayout {
            objectName: "mac.home.trending.arrows"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            opacity: section.hovered || section.snapshotMode ? 1 : 0
            enabled: opacity > 0.5
            Behavior on opacity {
                enabled: !section.snapshotMode
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
            MacRailArrowButton {
                objectName: "mac.home.trending.previous"
                iconName: "chevron.left"
                visible: section.screen?.showsPreviousArrow ?? false
                onClicked: section.screen?.moveTrendingBy(-1)
            }
            Item { Layout.fillWidth: true }
            MacRailArrowButton {
                objectName: "mac.home.trending.next"
                iconName: "chevron.right"
                visible: section.screen?.showsNextArrow ?? false
                onClicked: section.screen?.moveTrendingBy(1)
            }
        }
    }

    Row {
        objectName: "mac.home.trending.dots"
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredHeight: 8
        spacing: 6
        Repeater {
            model: section.screen ? section.screen.trendingCount : 0
            delegate: AbstractButton {
                id: dot
                required property int index
                readonly property bool selected: dot.index === (section.screen?.trendingIndex ?? -1)
                objectName: "mac.home.trending.dot." + dot.index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                implicitWidth: 8
                implicitHeight: 8
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("Trending item %1").arg(dot.index + 1)
                Accessible.role: Accessible.Button
                Accessible.selected: dot.selected
                onClicked: section.screen?.moveTrendingTo(dot.index)
                Keys.onReturnPressed: section.screen?.moveTrendingTo(dot.index)
                Keys.onEnterPressed: section.screen?.moveTrendingTo(dot.index)
                contentItem: Item {
                    Rectangle {
                        anchors.centerIn: parent
                        width: dot.selected ? 8 : 6
                        height: width
                        radius: width / 2
                        color: dot.selected ? dot.palette.windowText : SecondaryStyle.color
                        opacity: dot.selected ? 1 : 0.45
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        radius: 7
                        color: "transparent"
                        border.width: 2
                        border.color: dot.palette.highlight
                        visible: dot.visualFocus
                    }
                }
                background: null
            }
        }
    }

    // The hero slides in when the shown movie changes.
    property int lastShownIndex: -1
    Connections {
        target: section.screen
        function onTrendingChanged(): void {
            if (!section.screen)
                return;
            const index = section.screen.shownTrendingIndex;
            if (index === section.lastShownIndex)
                return;
            const first = section.lastShownIndex < 0;
            section.lastShownIndex = index;
            if (first || !section.animated || stage.width <= 0)
                return;
            slide.stop();
            slide.from = section.screen.trendingDirection > 0 ? stage.width : -stage.width;
            slide.to = 0;
            slide.start();
        }
    }
    Component.onCompleted: section.lastShownIndex = section.screen ? section.screen.shownTrendingIndex : -1
}
