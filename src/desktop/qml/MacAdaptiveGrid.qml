pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// A grid of equal items (posters, tiles) over a list model, row by row, as wide as its column
// allows. Only the rows on screen have items: the grid is as tall as all its rows, and a
// `GridView` the height of the page's visible part follows the page's scrolling inside it, so
// long paged lists build what is seen and ask for the next page (`fetchMore`) as the end comes
// into view. In snapshot runs every item is built at once.
//
// Columns: with neither `balancedItemCount` nor `fixedItemWidth`, as many columns of at least
// `minimum` as fit the grid's width, each at most `maximum` wide; otherwise the column count
// of the page's viewport width, lowered to balance `balancedItemCount` items, each
// `fixedItemWidth` wide (at most the viewport) or at most `maximum`. Items sit at the leading
// side; the grid is not stretched to fill. Items are `itemHeight` high (callers bind it to
// `itemWidth` when their height follows their width). Arrow keys move the focus between items
// and reach items not built yet.
Item {
    id: grid

    property alias model: view.model
    property alias delegate: view.delegate
    property real minimum: 156
    property real maximum: 156
    property real horizontalSpacing: 16
    property real verticalSpacing: 20
    /// Balances the rows for this many items; 0 for none.
    property int balancedItemCount: 0
    /// A fixed item width; 0 for none.
    property real fixedItemWidth: 0
    property real itemHeight: 234

    readonly property size viewport: PageEnvironment.viewport
    readonly property bool adaptive: grid.balancedItemCount < 1 && grid.fixedItemWidth <= 0
    readonly property int columns: grid.adaptive
                                   ? MacComponents.columnCount(grid.width, grid.minimum, grid.horizontalSpacing)
                                   : MacComponents.balancedColumns(grid.viewport.width, grid.minimum, grid.horizontalSpacing,
                                                                   grid.balancedItemCount)
    readonly property real itemWidth: grid.fixedItemWidth > 0 && !grid.adaptive
                                      ? Math.max(1, Math.min(Math.max(grid.viewport.width, 1), grid.fixedItemWidth))
                                      : MacComponents.itemWidth(grid.width, grid.columns, grid.horizontalSpacing, grid.maximum)
    readonly property int count: view.count
    readonly property int rows: Math.ceil(view.count / grid.columns)
    readonly property bool snapshotMode: MacComponents.snapshotTesting()
    readonly property alias view: view

    // The page's scroll view, if the grid is on one.
    readonly property Flickable scroller: {
        for (let item = grid.parent; item; item = item.parent) {
            if (item instanceof Flickable)
                return item as Flickable;
        }
        return null;
    }
    // The part of the grid on screen, in the grid's coordinates.
    property real windowTop: 0
    property real windowHeight: 0

    function updateWindow(): void {
        if (!grid.scroller || grid.snapshotMode) {
            grid.windowTop = 0;
            grid.windowHeight = grid.height;
            view.contentY = view.originY;
            return;
        }
        const top = grid.mapToItem(grid.scroller.contentItem, 0, 0).y;
        const visibleTop = Math.min(grid.height, Math.max(0, grid.scroller.contentY - top));
        const visibleBottom = Math.max(0, Math.min(grid.height, grid.scroller.contentY + grid.scroller.height - top));
        grid.windowTop = visibleTop;
        grid.windowHeight = Math.max(0, visibleBottom - visibleTop);
        view.contentY = view.originY + grid.windowTop;
        // The end in sight asks for the next page (also when the last item was built before
        // the model could take another request).
        if (grid.windowHeight > 0 && visibleBottom >= grid.height - grid.itemHeight)
            MacComponents.fetchMoreIfPossible(view.model as QtObject);
    }
    /// Moves the keyboard focus to item `index`, scrolling the page to it first.
    function focusItem(index: int): void {
        if (index < 0 || index >= view.count)
            return;
        const row = Math.floor(index / grid.columns);
        const top = row * view.cellHeight;
        if (grid.scroller) {
            const origin = grid.mapToItem(grid.scroller.contentItem, 0, 0).y;
            const maximum = Math.max(0, grid.scroller.contentHeight - grid.scroller.height);
            if (origin + top < grid.scroller.contentY)
                grid.scroller.contentY = Math.max(0, origin + top);
            else if (origin + top + grid.itemHeight > grid.scroller.contentY + grid.scroller.height)
                grid.scroller.contentY = Math.min(maximum, origin + top + grid.itemHeight - grid.scroller.height);
        }
        grid.updateWindow();
        view.forceLayout();
        const item = view.itemAtIndex(index);
        if (item)
            item.forceActiveFocus(Qt.TabFocusReason);
    }
    /// Moves the keyboard focus from the item holding `from` to the one `step` further; false
    /// past either end (Tab then leaves the grid).
    function moveFocus(from: Item, step: int): bool {
        const point = from.mapToItem(view.contentItem, from.width / 2, from.height / 2);
        const index = view.indexAt(point.x, point.y);
        if (index < 0)
            return false;
        // Disabled items are passed by.
        for (let next = index + step; next >= 0 && next < view.count; next += step) {
            grid.focusItem(next);
            const item = view.itemAtIndex(next);
            if (item && item.activeFocus)
                return true;
        }
        return false;
    }
    function focusedIndex(): int {
        const focused = grid.Window.activeFocusItem;
        if (!focused)
            return -1;
        const point = focused.mapToItem(view.contentItem, focused.width / 2, focused.height / 2);
        return view.indexAt(point.x, point.y);
    }

    Layout.fillWidth: true
    // Stated, so that an empty grid is 0 high in a layout (an implicit 0 would count as unset).
    Layout.preferredHeight: grid.implicitHeight
    implicitWidth: grid.minimum
    implicitHeight: grid.rows > 0 ? grid.rows * grid.itemHeight + (grid.rows - 1) * grid.verticalSpacing : 0

    onHeightChanged: grid.updateWindow()
    onCountChanged: grid.updateWindow()
    onYChanged: grid.updateWindow()
    Component.onCompleted: grid.updateWindow()
    Connections {
        target: grid.scroller
        function onContentYChanged(): void { grid.updateWindow(); }
        function onHeightChanged(): void { grid.updateWindow(); }
        function onContentHeightChanged(): void { grid.updateWindow(); }
    }

    Keys.onPressed: event => {
        const steps = {
            [Qt.Key_Left]: -1,
            [Qt.Key_Right]: 1,
            [Qt.Key_Up]: -grid.columns,
            [Qt.Key_Down]: grid.columns
        };
        if (!(event.key in steps))
            return;
        const index = grid.focusedIndex();
        if (index < 0)
            return;
        const next = index + steps[event.key];
        if (next >= 0 && next < view.count) {
            grid.focusItem(next);
            event.accepted = true;
        }
    }

    GridView {
        id: view
        objectName: "macAdaptiveGrid.view"
        y: grid.snapshotMode ? 0 : grid.windowTop
        width: grid.columns * view.cellWidth
        height: grid.snapshotMode ? grid.height : grid.windowHeight
        interactive: false
        keyNavigationEnabled: false
        cellWidth: grid.itemWidth + grid.horizontalSpacing
        cellHeight: grid.itemHeight + grid.verticalSpacing
        cacheBuffer: 0
        reuseItems: true
        onOriginYChanged: view.contentY = view.originY + grid.windowTop
    }
}
