import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The scrolling scaffold of every library page: its content in a column inset by a gutter
// that grows with the window (20, 28 or 36, unless the page sets its own), on the window
// background. The content reads
// `PageEnvironment.viewport` (the page width less both gutters, never negative, by the page
// height) and `PageEnvironment.pageIdentifier`. The page's vertical offset is remembered in
// the window's scroll memory when the page stops being shown and put back when it is shown
// again, per identifier and route. In snapshot runs nothing is remembered and a 1-high marker
// "<identifier>.bottom" ends the content.
//
//     MacPage {
//         identifier: "mac.movies"
//         adapter: screen
//         MacStatusView { … }
//         MacAdaptiveGrid { … }
//     }
ScreenPage {
    id: page

    /// "mac." and the page key; also the page's objectName.
    property string identifier
    /// Centres short content (a status or an empty message) in the visible page, vertically and
    /// horizontally: while it is set each content item is centred across the column (its own
    /// `Layout.alignment` is replaced; items that fill the width still fill it).
    property bool centersContent: false
    default property alias content: column.data

    /// The content's inset on every side; a page may set its own.
    property real gutter: MacComponents.gutter(page.width)
    /// The space between two blocks of the content; a page may set its own.
    property real blockSpacing: 28
    readonly property size viewport: Qt.size(Math.max(0, page.width - 2 * page.gutter), page.height)
    /// The last vertical offset seen.
    property real latestOffset: 0
    /// Snapshot mode, read again whenever the page is laid out, shown or hidden.
    property bool snapshotMode: MacComponents.snapshotTesting()
    readonly property alias flickable: scroller

    // An offset waiting for the content to grow tall enough.
    property real pendingOffset: -1
    property bool wasShown: false

    function refreshSnapshotMode(): void {
        page.snapshotMode = MacComponents.snapshotTesting();
    }
    function restoreOffset(): void {
        if (page.snapshotMode)
            return;
        const offset = memory.restore();
        if (offset < 0)
            return;
        page.pendingOffset = offset;
        page.applyPendingOffset();
    }
    function applyPendingOffset(): void {
        if (page.pendingOffset < 0)
            return;
        const maximum = Math.max(0, scroller.contentHeight - scroller.height);
        // Content not yet laid out that far: go as far as it reaches and keep waiting.
        scroller.contentY = Math.min(page.pendingOffset, maximum);
        if (page.pendingOffset <= maximum)
            page.pendingOffset = -1;
    }
    function saveOffset(): void {
        page.refreshSnapshotMode();
        page.pendingOffset = -1;
        if (!page.snapshotMode)
            memory.save(page.latestOffset);
    }
    /// Scrolls as little as needed to show `item` (inside the page) whole.
    function reveal(item: Item): void {
        const top = item.mapToItem(scroller.contentItem, 0, 0).y;
        const bottom = top + item.height;
        if (top < scroller.contentY)
            scroller.contentY = Math.max(0, top - page.gutter);
        else if (bottom > scroller.contentY + scroller.height)
            scroller.contentY = Math.min(Math.max(0, scroller.contentHeight - scroller.height),
                                         Math.min(top - page.gutter, bottom - scroller.height + page.gutter));
    }

    objectName: page.identifier
    background: Rectangle { color: UtilityScreenStyle.pageBackground }
    onWidthChanged: page.refreshSnapshotMode()
    onShownChanged: {
        page.refreshSnapshotMode();
        if (page.shown) {
            page.wasShown = true;
            page.restoreOffset();
        } else if (page.wasShown) {
            page.saveOffset();
        }
    }
    Component.onDestruction: {
        if (page.shown && page.wasShown)
            page.saveOffset();
    }

    PageScrollMemory {
        id: memory
        page: page
        identifier: page.identifier
    }

    // Keyboard focus moving to an item out of sight scrolls it into view.
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged(): void {
            const focused = page.Window.activeFocusItem;
            if (!focused || !page.shown)
                return;
            for (let item = focused.parent; item; item = item.parent) {
                if (item === scroller.contentItem) {
                    page.reveal(focused);
                    return;
                }
            }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: environment.height + 2 * page.gutter
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onContentYChanged: {
            const offset = scroller.contentY - scroller.originY + scroller.topMargin;
            page.latestOffset = isFinite(offset) ? Math.max(0, offset) : 0;
        }
        onContentHeightChanged: page.applyPendingOffset()
        onHeightChanged: page.applyPendingOffset()
        onMovementStarted: page.pendingOffset = -1

        PageEnvironment {
            id: environment
            x: page.gutter
            y: page.gutter
            width: Math.max(0, scroller.width - 2 * page.gutter)
            height: outer.implicitHeight
            viewport: page.viewport
            pageIdentifier: page.identifier

            ColumnLayout {
                id: outer
                width: parent.width
                spacing: page.centersContent ? 0 : 28

                Item {
                    id: inner
                    Layout.fillWidth: true
                    implicitHeight: page.centersContent
                                    ? Math.max(column.implicitHeight, page.height - 2 * page.gutter - (page.snapshotMode ? 1 : 0))
                                    : column.implicitHeight

                    ColumnLayout {
                        id: column
                        width: parent.width
                        y: page.centersContent ? Math.max(0, (inner.height - column.implicitHeight) / 2) : 0
                        spacing: page.blockSpacing

                        function alignContent(): void {
                            const alignment = page.centersContent ? Qt.AlignHCenter : 0;
                            for (let index = 0; index < column.children.length; ++index)
                                column.children[index].Layout.alignment = alignment;
                        }
                        onChildrenChanged: {
                            if (page.centersContent)
                                column.alignContent();
                        }
                        Connections {
                            target: page
                            function onCentersContentChanged(): void { column.alignContent(); }
                        }
                        Component.onCompleted: {
                            if (page.centersContent)
                                column.alignContent();
                        }
                    }
                }

                // Only snapshot runs have the marker (and find it by its identifier).
                SnapshotCaptureBottomMarker {
                    Layout.fillWidth: true
                    visible: page.snapshotMode
                    identifier: page.snapshotMode ? page.identifier + ".bottom" : ""
                    markerHeight: 1
                }
            }
        }
    }
}
