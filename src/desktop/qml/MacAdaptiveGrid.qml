pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// A grid of equal items (posters, tiles) over a list model, row by row, as wide as its column
// allows. Only the rows on screen have items: the grid and its view of rows are as tall as all
// its rows, and the view builds only the rows in the part of the grid the page shows, so long
// paged lists build what is seen and ask for the next page (`fetchMore`) as the end comes into
// view. In snapshot runs every item is built at once.
//
// The view is a `ListView` of `GridRow`s, not a `GridView`: Qt 6.4's list view reuses the rows
// that scroll out for the rows that scroll in (its grid view makes every item anew), so a
// scrolling page gives the cards it has new values instead of building new ones. Items get
// `index` (their place in the model), `modelData` and the model's roles by name as properties;
// a reused item sees its `index` change.
//
// Columns: with neither `balancedItemCount` nor `fixedItemWidth`, as many columns of at least
// `minimum` as fit the grid's width, each at most `maximum` wide; otherwise the column count
// of the page's viewport width, lowered to balance `balancedItemCount` items, each
// `fixedItemWidth` wide (at most the viewport) or at most `maximum`. Items sit at the leading
// side; the grid is not stretched to fill. Items are `itemHeight` high (callers bind it to
// `itemWidth` when their height follows their width). Arrow keys move the focus between items
// and reach items not built yet.
//
// A list of one column may have items of their own heights: `kindRole` names the model's role
// whose whole number is an item's kind, `kindHeights` the height of each kind (the delegate
// takes its height from its kind; `itemHeight` is then a typical item's, for paging). The grid
// is then as tall as its items and the spacing between them; its view still lays its rows out
// in slots of one height, the tallest kind's, which keeps the view's own placing exact for
// rows it has not built, and each row is drawn where its item begins.
Item {
    id: grid

    property var model: null
    property Component delegate: null
    property real minimum: 156
    property real maximum: 156
    property real horizontalSpacing: 16
    property real verticalSpacing: 20
    /// Balances the rows for this many items; 0 for none.
    property int balancedItemCount: 0
    /// A fixed item width; 0 for none.
    property real fixedItemWidth: 0
    property real itemHeight: 234
    /// The model's role of each item's kind, for items of their own heights (one column only).
    property string kindRole
    /// The height of each kind.
    property list<real> kindHeights

    readonly property size viewport: PageEnvironment.viewport
    readonly property bool adaptive: grid.balancedItemCount < 1 && grid.fixedItemWidth <= 0
    readonly property int columns: grid.adaptive
                                   ? MacComponents.columnCount(grid.width, grid.minimum, grid.horizontalSpacing)
                                   : MacComponents.balancedColumns(grid.viewport.width, grid.minimum, grid.horizontalSpacing,
                                                                   grid.balancedItemCount)
    readonly property real itemWidth: grid.fixedItemWidth > 0 && !grid.adaptive
                                      ? Math.max(1, Math.min(Math.max(grid.viewport.width, 1), grid.fixedItemWidth))
                                      : MacComponents.itemWidth(grid.width, grid.columns, grid.horizontalSpacing, grid.maximum)
    readonly property int count: rowModel.itemCount
    readonly property int rows: Math.ceil(grid.count / grid.columns)
    /// The items have heights of their own.
    readonly property bool ownHeights: grid.columns === 1 && rowModel.hasItemHeights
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
            return;
        }
        const top = grid.mapToItem(grid.scroller.contentItem, 0, 0).y;
        const visibleTop = Math.min(grid.height, Math.max(0, grid.scroller.contentY - top));
        const visibleBottom = Math.max(0, Math.min(grid.height, grid.scroller.contentY + grid.scroller.height - top));
        grid.windowTop = visibleTop;
        grid.windowHeight = Math.max(0, visibleBottom - visibleTop);
        // The view's margins follow the window; its rows are laid out now, as a view scrolled
        // by its own content does, so that what is built is known at once.
        view.forceLayout();
        // The end in sight asks for the next page (also when the last item was built before
        // the model could take another request).
        if (grid.windowHeight > 0 && visibleBottom >= grid.height - grid.itemHeight)
            MacComponents.fetchMoreIfPossible(rowModel);
    }
    // With heights of their own: where item `index` begins, and the item at `y`; bindings that
    // call these are evaluated again when the heights change.
    function itemTop(index: int): real {
        return rowModel.totalHeight >= 0 ? rowModel.topOf(index) : 0;
    }
    function itemAt(y: real): int {
        return rowModel.totalHeight >= 0 ? rowModel.itemAt(y) : -1;
    }
    function tallestKind(): real {
        let tallest = 1;
        for (let kind = 0; kind < grid.kindHeights.length; ++kind)
            tallest = Math.max(tallest, grid.kindHeights[kind]);
        return tallest;
    }
    /// The item at `index` if it is built, else null.
    function itemAtIndex(index: int): Item {
        const row = view.itemAtIndex(Math.floor(index / grid.columns)) as GridRow;
        return row ? row.cellAt(index % grid.columns) : null;
    }
    /// The index of the item that holds `item`, or -1.
    function indexOfItem(item: Item): int {
        if (grid.ownHeights) {
            const y = item.mapToItem(grid, 0, item.height / 2).y;
            const found = rowModel.itemAt(y);
            return found >= 0 && y >= 0 && y < grid.height ? found : -1;
        }
        const point = item.mapToItem(view.contentItem, item.width / 2, item.height / 2);
        const row = view.indexAt(point.x, point.y);
        if (row < 0)
            return -1;
        const index = row * grid.columns + Math.max(0, Math.floor(point.x / view.cellWidth));
        return index < grid.count ? index : -1;
    }
    /// Moves the keyboard focus to item `index`, scrolling the page to it first.
    function focusItem(index: int): void {
        if (index < 0 || index >= grid.count)
            return;
        const row = Math.floor(index / grid.columns);
        const top = grid.ownHeights ? rowModel.topOf(index) : row * view.cellHeight;
        const height = grid.ownHeights ? rowModel.heightOf(index) : grid.itemHeight;
        if (grid.scroller) {
            const origin = grid.mapToItem(grid.scroller.contentItem, 0, 0).y;
            const maximum = Math.max(0, grid.scroller.contentHeight - grid.scroller.height);
            if (origin + top < grid.scroller.contentY)
                grid.scroller.contentY = Math.max(0, origin + top);
            else if (origin + top + height > grid.scroller.contentY + grid.scroller.height)
                grid.scroller.contentY = Math.min(maximum, origin + top + height - grid.scroller.height);
        }
        grid.updateWindow();
        view.forceLayout();
        const item = grid.itemAtIndex(index);
        if (item)
            item.forceActiveFocus(Qt.TabFocusReason);
    }
    /// Moves the keyboard focus from the item holding `from` to the one `step` further; false
    /// past either end (Tab then leaves the grid).
    function moveFocus(from: Item, step: int): bool {
        const index = grid.indexOfItem(from);
        if (index < 0)
            return false;
        // Disabled items are passed by.
        for (let next = index + step; next >= 0 && next < grid.count; next += step) {
            grid.focusItem(next);
            const item = grid.itemAtIndex(next);
            if (item && item.activeFocus)
                return true;
        }
        return false;
    }
    function focusedIndex(): int {
        const focused = grid.Window.activeFocusItem;
        if (!focused)
            return -1;
        return grid.indexOfItem(focused);
    }

    Layout.fillWidth: true
    // Stated, so that an empty grid is 0 high in a layout (an implicit 0 would count as unset).
    Layout.preferredHeight: grid.implicitHeight
    implicitWidth: grid.minimum
    implicitHeight: grid.ownHeights ? rowModel.totalHeight
                    : grid.rows > 0 ? grid.rows * grid.itemHeight + (grid.rows - 1) * grid.verticalSpacing : 0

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
        if (next >= 0 && next < grid.count) {
            grid.focusItem(next);
            event.accepted = true;
        }
    }

    GridRowsModel {
        id: rowModel
        source: grid.model
        columns: grid.columns
        kindRole: grid.kindRole
        kindHeights: grid.kindHeights
        spacing: grid.verticalSpacing
    }

    // The view stands still, as tall as the grid, and builds only the rows on screen: its
    // display margins, negative, cut its filled range down to the part of the grid the page
    // shows. Nothing inside the grid moves when the page scrolls, so the renderer walks the
    // built rows once per step (under the page's own move), not again under a moving holder
    // and a counter-moving content. The view's own geometry changes only with the grid's
    // height.
    //
    // Items of their own heights: the view's rows stand in slots of the tallest kind's height
    // (the view places rows it has not built by their count, which is then exact), its display
    // margins cut its range down to the slots of the items on screen, and each row is drawn
    // where its item begins.
    ListView {
        id: view
        objectName: "macAdaptiveGrid.view"
        readonly property real cellWidth: grid.itemWidth + grid.horizontalSpacing
        readonly property real cellHeight: (grid.ownHeights ? grid.tallestKind() : grid.itemHeight) + grid.verticalSpacing
        // The first and the last item on screen (with heights of their own).
        readonly property int firstShown: grid.ownHeights ? Math.max(0, grid.itemAt(grid.windowTop)) : 0
        readonly property int lastShown: grid.ownHeights && grid.windowHeight > 0
                                         ? grid.itemAt(grid.windowTop + grid.windowHeight - 0.5) : view.firstShown - 1
        width: grid.columns * view.cellWidth
        height: grid.ownHeights ? grid.rows * view.cellHeight : grid.height
        interactive: false
        keyNavigationEnabled: false
        cacheBuffer: 0
        // Rounded outward, so that a row only partly on screen is built.
        displayMarginBeginning: grid.snapshotMode ? 0
                                : grid.ownHeights ? -view.firstShown * view.cellHeight
                                : -Math.floor(grid.windowTop)
        displayMarginEnd: grid.snapshotMode ? 0
                          : grid.ownHeights ? -Math.max(0, view.height - (view.lastShown + 1) * view.cellHeight + grid.verticalSpacing)
                          : -Math.floor(Math.max(0, grid.height - grid.windowTop - grid.windowHeight))
        reuseItems: true
        // No current row: the view would keep it built (and its cells out of reuse) wherever
        // the page scrolls.
        currentIndex: -1
        model: rowModel
        delegate: GridRow {
            id: row
            required property int index
            width: view.width
            height: view.cellHeight
            // Drawn where its item begins, with heights of their own.
            transform: Translate {
                y: grid.ownHeights && row.index >= 0 ? grid.itemTop(row.index) - row.index * view.cellHeight : 0
            }
            source: grid.model
            delegate: grid.delegate
            columns: grid.columns
            first: index * grid.columns
            cellWidth: view.cellWidth
            ListView.onPooled: row.releaseFocus()
        }
        onOriginYChanged: view.contentY = view.originY
    }
}
