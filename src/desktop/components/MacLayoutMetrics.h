#pragma once

// The window-geometry rules of the library screens, in points: the page gutter, how many
// columns of items fit, the hero header's height and the box of a title logo in it. Plain
// functions without Qt, so the grid, the rails and the hero share one tested set of rules.

#include <optional>

namespace Vantrel::MacLayoutMetrics {

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

/// 20 below a width of 760 (and for a width that is not a finite number), 28 from 760 up to
/// below 1100, 36 from 1100.
double gutter(double width);

/// The content width of a page `width` wide: the width less twice its gutter, never below 0.
double pageViewportWidth(double width);

/// How many items `itemWidth` wide, `spacing` apart, fit in `width`; at least 1. A negative or
/// non-finite width, an item width that is not a finite number above 0, and a negative or
/// non-finite spacing give 1.
int columnCount(double width, double itemWidth, double spacing);

/// The column count of `columnCount(width, minimum, spacing)`, lowered so that `itemCount`
/// items (when given and at least 1) fill their rows as evenly as possible: 5 items with room
/// for 4 give 3 columns (rows of 3 and 2), 7 items stay in 4.
int balancedColumns(double width, double minimum, double spacing, std::optional<int> itemCount);

/// The width of each of `columns` columns `spacing` apart in `width`, at most `limit`, at least 1.
double itemWidth(double width, int columns, double spacing, double limit);

/// The hero header's height for a page of that size: the smaller of 55 % of the height and 36 %
/// of the width, kept within 180 … 420; 180 when either side is not a finite number above 0.
double heroHeight(double width, double height);

/// The display box of a title logo of `imageSize`: 80 high and as wide as its ratio asks, or,
/// when that is wider than `maxWidth`, `maxWidth` wide and as high as its ratio asks. None
/// without a size or for a side that is not above 0.
std::optional<Size> heroLogoSize(const std::optional<Size>& imageSize, double maxWidth = 256);

} // namespace Vantrel::MacLayoutMetrics
