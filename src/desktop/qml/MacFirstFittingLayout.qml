import QtQuick
import QtQuick.Layouts
import Vantrel.Desktop

// Lays its visible items out in one row when their implicit widths plus the spacing fit the
// width it is given, else stacks the same items in one column, in the same order (only the
// horizontal axis decides), `stackedSpacing` apart. The items keep their own sizes from the
// leading edge; they pick their alignment in the row or column (`Layout.alignment`).
Item {
    id: fitting

    property real spacing: 8
    property real stackedSpacing: fitting.spacing
    default property alias items: grid.data
    /// Whether the items sit in one row now.
    readonly property bool fitsOneLine: MacComponents.chipsFitOneLine(fitting.shownWidths, fitting.spacing, fitting.width)
    /// The width the visible items take in one row (their implicit widths and the spacing).
    readonly property real oneLineWidth: {
        let total = 0;
        for (const width of fitting.shownWidths)
            total += width;
        return total + fitting.spacing * Math.max(0, fitting.shownWidths.length - 1);
    }
    /// The implicit widths of the visible items, in order.
    readonly property var shownWidths: {
        const widths = [];
        for (let index = 0; index < grid.children.length; ++index) {
            const child = grid.children[index];
            if (child.visible)
                widths.push(child.implicitWidth);
        }
        return widths;
    }

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    Layout.fillWidth: true
    Layout.preferredHeight: grid.implicitHeight

    GridLayout {
        id: grid
        width: Math.min(grid.implicitWidth, fitting.width)
        height: grid.implicitHeight
        columns: fitting.fitsOneLine ? Math.max(1, grid.children.length) : 1
        columnSpacing: fitting.spacing
        rowSpacing: fitting.stackedSpacing
    }
}
