pragma ComponentBehavior: Bound
import QtQuick
import Vantrel.Desktop

// The admin page frame's column for snapshot runs: the page's fixed parts (the frame places them
// in the column's head), every row of the frame's `rows` at once, the trailing parts (in its
// foot), then the 1-high marker "<identifier>.bottom". The frame loads it only in snapshot mode,
// so pages on screen never build it.
Flickable {
    id: eager
    required property MacAdminPage frame

    visible: !eager.frame.lazy
    objectName: eager.frame.lazy ? "" : eager.frame.identifier + ".list"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    contentWidth: width
    contentHeight: eagerColumn.implicitHeight + 48
    onContentYChanged: eager.frame.trackOffset(eager.contentY - eager.originY)
    Component.onCompleted: {
        eager.frame.snapshotHead = eagerHead;
        eager.frame.snapshotFoot = eagerFoot;
    }

    Column {
        id: eagerColumn
        x: eager.frame.columnX
        y: 24
        width: eager.frame.columnWidth
        spacing: eager.frame.itemSpacing

        Item {
            id: eagerHead
            width: eager.frame.columnWidth
            height: eager.frame.fixedPartsHeight
        }
        Repeater {
            model: eager.frame.lazy ? null : eager.frame.rows
            delegate: GridRow {
                id: eagerRow
                required property int index
                width: eager.frame.columnWidth
                height: eagerRow.childrenRect.height
                source: eager.frame.rows
                delegate: eager.frame.rowDelegate
                columns: 1
                first: eagerRow.index
                cellWidth: eager.frame.columnWidth
            }
        }
        Item {
            id: eagerFoot
            width: eager.frame.columnWidth
            height: eager.frame.trailingPartsHeight
        }
        SnapshotCaptureBottomMarker {
            width: eager.frame.columnWidth
            visible: !eager.frame.lazy
            identifier: eager.frame.lazy ? "" : eager.frame.identifier + ".bottom"
            markerHeight: 1
        }
    }
}
