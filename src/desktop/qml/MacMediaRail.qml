import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// A titled horizontal row of items (posters, playback cards, trailers): items are built as
// they scroll into view (all at once in snapshot runs), there is no scroll bar, and while the
// pointer is over the row an arrow at each side that has more content moves it by a page. The
// row's offset is kept in the window's scroll memory per page, route and `scrollIdentifier`,
// and comes back when the page or the rail is shown again. Items reached by Tab scroll into
// view.
//
//     MacMediaRail {
//         title: qsTr("Continue Watching")
//         model: page.screen.continueWatching
//         delegate: MacPlaybackCard { … }
//     }
Item {
    id: rail

    property string title
    /// The heading's accessible name and tooltip; empty for the title.
    property string accessibilityTitle
    /// Where the rail keeps its offset on the page; empty for the title.
    property string scrollIdentifier
    property alias model: list.model
    property alias delegate: list.delegate
    property real spacing: 16

    readonly property string effectiveAccessibilityTitle: rail.accessibilityTitle !== "" ? rail.accessibilityTitle : rail.title
    readonly property string positionIdentifier: MacComponents.railPositionIdentifier(
        rail.PageEnvironment.pageIdentifier, rail.scrollIdentifier !== "" ? rail.scrollIdentifier : rail.title)
    readonly property bool hovered: hover.hovered
    readonly property bool snapshotMode: MacComponents.snapshotTesting()
    readonly property alias view: list
    readonly property alias controller: controller
    readonly property int count: list.count

    /// Moves the keyboard focus from the item holding `from` to the one `step` further,
    /// building and scrolling to it; false past either end.
    function moveFocus(from: Item, step: int): bool {
        const point = from.mapToItem(list.contentItem, from.width / 2, from.height / 2);
        const index = list.indexAt(point.x, point.y);
        if (index < 0)
            return false;
        // Disabled items are passed by.
        for (let next = index + step; next >= 0 && next < list.count; next += step) {
            list.positionViewAtIndex(next, ListView.Contain);
            list.forceLayout();
            const item = list.itemAtIndex(next);
            if (item && item.enabled) {
                item.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return true;
            }
        }
        return false;
    }

    Layout.fillWidth: true
    Layout.preferredHeight: rail.implicitHeight
    implicitWidth: 320
    implicitHeight: heading.implicitHeight + 12 + area.height

    Label {
        id: heading
        objectName: "macMediaRail.heading"
        width: parent.width
        text: rail.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 19
        font.weight: Font.DemiBold
        Accessible.name: rail.effectiveAccessibilityTitle
        Accessible.role: Accessible.Heading
        HoverHandler { id: headingHover }
        ToolTip.visible: headingHover.hovered
        ToolTip.text: rail.effectiveAccessibilityTitle
        ToolTip.delay: 700
    }

    Item {
        id: area
        y: heading.implicitHeight + 12
        width: parent.width
        height: Math.max(1, list.contentItem.childrenRect.height) + 8

        HoverHandler { id: hover }

        ListView {
            id: list
            objectName: "macMediaRail.list"
            anchors.fill: parent
            topMargin: 4
            bottomMargin: 4
            orientation: ListView.Horizontal
            spacing: rail.spacing
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            // Everything at once in snapshot runs; otherwise a screen's width on either side.
            cacheBuffer: rail.snapshotMode ? 1000000 : 320
            reuseItems: !rail.snapshotMode
        }

        RowLayout {
            objectName: "macMediaRail.arrows"
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            visible: rail.hovered
            MacRailArrowButton {
                objectName: "macMediaRail.left"
                iconName: "chevron.left"
                visible: controller.canScrollLeft
                onClicked: controller.scrollPage(-1)
            }
            Item { Layout.fillWidth: true }
            MacRailArrowButton {
                objectName: "macMediaRail.right"
                iconName: "chevron.right"
                visible: controller.canScrollRight
                onClicked: controller.scrollPage(1)
            }
        }
    }

    HorizontalScrollController {
        id: controller
        view: list
        positionIdentifier: rail.positionIdentifier
    }

    // Keyboard focus on an item out of sight scrolls the row to it.
    Connections {
        target: rail.Window.window
        function onActiveFocusItemChanged(): void {
            const focused = rail.Window.activeFocusItem;
            for (let item = focused; item; item = item.parent) {
                if (item.parent === list.contentItem) {
                    controller.ensureVisible(item);
                    return;
                }
            }
        }
    }
}
