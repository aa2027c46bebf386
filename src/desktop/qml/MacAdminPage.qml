pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vantrel.Desktop

// The frame of every admin console page: a titled column of at most 1000 wide, centred, padded
// min(width / 2, 24) at the sides and 24 at the top and bottom, items 18 apart, on the window
// background. It holds the page's fixed parts (its children), then the rows of `rows` (an
// IdListModel) built by `rowDelegate` as a list builds them (only the visible ones and the cache
// buffer exist), then `trailing` (status and "Load more"). The vertical offset is remembered in
// the scroll store of the view environment above the page, under `identifier` alone, when the
// page stops being shown, and put back when it is shown again. In snapshot runs
// ("ARCHITECTURE_SNAPSHOT_TESTING" exactly "1") every row is built at once, a 1-high marker
// "<identifier>.bottom" ends the page, and nothing is remembered.
//
//     MacAdminPage {
//         title: qsTr("Sessions")
//         identifier: "mac.admin.analytics.sessions"
//         MacAdminCard { title: qsTr("Summary"); … }
//         rows: page.screen.sessions
//         rowDelegate: MacAdminNavigationRow { required property string title; … }
//         trailing: [ MacAdminStatusView { … } ]
//     }
ScreenPage {
    id: page

    /// "mac.admin." and the page key; the page's objectName and the key of its offset.
    property string identifier
    property var rows: null
    property Component rowDelegate: null
    default property alias content: fixedColumn.data
    property alias trailing: trailingColumn.data

    readonly property real sidePadding: AdminConsole.pagePadding(page.width)
    readonly property real columnWidth: AdminConsole.pageColumn(page.width)
    readonly property real columnX: Math.max(0, (page.width - page.columnWidth) / 2)
    readonly property real itemSpacing: 18
    /// Snapshot mode, read again whenever the page is built, shown or hidden.
    property bool snapshotMode: MacComponents.snapshotTesting()
    readonly property Flickable flickable: page.snapshotMode ? eagerHolder.item as Flickable : list
    /// The last vertical offset seen (a negative one, rubber-banding at the top, is 0).
    property real latestOffset: 0
    /// The list's top margin the offsets are measured from. When the head's height changes, the
    /// list first moves its content into the new bounds and only then reports the new margin, so
    /// until that report the offset is measured from the margin before it: a page at its top
    /// that a taller head makes scrollable stays at its top instead of reading as scrolled.
    property real offsetTopMargin: 0
    property real pendingOffset: -1
    property bool wasShown: false

    function trackOffset(offset: real): void {
        page.latestOffset = isFinite(offset) ? Math.max(0, offset) : 0;
    }
    /// The list's offset from its top, measured from `offsetTopMargin`.
    function trackListOffset(): void {
        page.trackOffset(list.contentY - list.originY + page.offsetTopMargin);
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
        if (page.pendingOffset < 0 || page.flickable === null)
            return;
        const maximum = Math.max(0, page.flickable.contentHeight + page.flickable.topMargin
                                    + page.flickable.bottomMargin - page.flickable.height);
        const target = page.flickable.originY - page.flickable.topMargin + Math.min(page.pendingOffset, maximum);
        page.flickable.contentY = target;
        if (page.pendingOffset <= maximum)
            page.pendingOffset = -1;
    }
    function saveOffset(): void {
        page.snapshotMode = MacComponents.snapshotTesting();
        page.pendingOffset = -1;
        if (!page.snapshotMode)
            memory.save(page.latestOffset);
    }

    objectName: page.identifier
    background: Rectangle { color: UtilityScreenStyle.pageBackground }
    onShownChanged: {
        page.snapshotMode = MacComponents.snapshotTesting();
        if (page.shown) {
            page.wasShown = true;
            page.restoreOffset();
        } else if (page.wasShown) {
            page.saveOffset();
        }
    }

    PageScrollMemory {
        id: memory
        page: page
        identifier: page.identifier
        routeless: true
    }

    /// The heights of the fixed and trailing parts (the snapshot column makes room for them).
    readonly property real fixedPartsHeight: fixedColumn.implicitHeight
    readonly property real trailingPartsHeight: trailingColumn.implicitHeight
    readonly property real headHeight: fixedColumn.implicitHeight > 0 ? fixedColumn.implicitHeight + page.itemSpacing : 0
    readonly property real footHeight: trailingColumn.implicitHeight > 0 ? trailingColumn.implicitHeight + page.itemSpacing : 0
    readonly property bool lazy: !page.snapshotMode
    // The head and the foot sit in the list's content above and below the rows (a list header
    // would be a component the view makes outside this file's context, which Qt 6.4 refuses
    // for bound components; the margins make room for them), or in the eager column.
    ColumnLayout {
        id: fixedColumn
        parent: page.lazy ? list.contentItem : page.snapshotHead
        x: page.lazy ? page.columnX : 0
        width: page.columnWidth
        y: page.lazy ? list.originY - page.headHeight : 0
        spacing: page.itemSpacing
    }
    ColumnLayout {
        id: trailingColumn
        parent: page.lazy ? list.contentItem : page.snapshotFoot
        x: page.lazy ? page.columnX : 0
        width: page.columnWidth
        y: page.lazy ? list.originY + list.contentHeight + page.itemSpacing : 0
        spacing: page.itemSpacing
    }

    ListView {
        id: list
        anchors.fill: parent
        visible: page.lazy
        objectName: page.lazy ? page.identifier + ".list" : ""
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 24 + page.headHeight
        bottomMargin: 24 + page.footHeight
        spacing: page.itemSpacing
        cacheBuffer: 320
        reuseItems: true
        // No current row: the view would make the first row that arrives its current one and
        // give it the keyboard focus, taking it from a search field the user is typing in.
        currentIndex: -1
        // A page without rows gives the list neither model nor delegate (either one makes the
        // list build a delegate model); `undefined` leaves the model unset.
        model: page.lazy && page.rows ? page.rows : undefined
        delegate: page.lazy && page.rows ? rowHolder : null
        onContentYChanged: page.trackListOffset()
        onContentHeightChanged: page.applyPendingOffset()
        onHeightChanged: page.applyPendingOffset()
        onMovementStarted: page.pendingOffset = -1
        // A head laid out after the list keeps a page at its top there.
        onTopMarginChanged: {
            if (page.latestOffset <= 0 && page.pendingOffset < 0)
                list.contentY = list.originY - list.topMargin;
            page.offsetTopMargin = list.topMargin;
            page.trackListOffset();
        }
    }

    // The caller's row is made by a holder in the caller's own context (a bound component may
    // not be made in this file's).
    Component {
        id: rowHolder
        GridRow {
            id: holder
            required property int index
            x: page.columnX
            width: page.columnWidth
            height: holder.childrenRect.height
            source: page.rows
            delegate: page.rowDelegate
            columns: 1
            first: holder.index
            cellWidth: page.columnWidth
        }
    }

    // Snapshot runs only: every row built at once, in a file of its own (a bound inline component
    // may not be made by a Loader here when this file is the base of another page).
    Loader {
        id: eagerHolder
        anchors.fill: parent
        visible: !page.lazy
    }
    /// Where the snapshot column holds the fixed and the trailing parts (set by the column).
    property Item snapshotHead: null
    property Item snapshotFoot: null
    function buildEager(): void {
        if (!page.lazy && eagerHolder.item === null)
            eagerHolder.setSource("MacAdminSnapshotColumn.qml", {frame: page});
    }
    onLazyChanged: page.buildEager()
    Component.onCompleted: page.buildEager()

    // The scroll bar shows only while the content is taller than the list: it is made the first
    // time the complete page's content does not fit, and kept (while the page is being built its
    // heights are not settled yet).
    Component {
        id: scrollBarMaker
        ScrollBar { policy: ScrollBar.AsNeeded }
    }
    readonly property bool overflows: page.completed && page.lazy && list.height > 0
                                      && list.contentHeight + list.topMargin + list.bottomMargin > list.height
    onOverflowsChanged: {
        if (page.overflows && list.ScrollBar.vertical === null)
            list.ScrollBar.vertical = scrollBarMaker.createObject(list) as ScrollBar;
    }
}
