/*
 * Works out widths, heights and column counts from the size of a page, each from its arguments
 * alone. pageViewportWidth builds on gutter, and balancedColumns on columnCount. A width that is
 * not finite gets a fixed answer, such as a gutter of 20, a viewport of 0 or one column.
 */
#include "desktop/components/MacLayoutMetrics.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::MacLayoutMetrics {

double gutter(double width)
{
    if (!std::isfinite(width) || width < 760) {
        return 20;
    }
    return width < 1100 ? 28 : 36;
}

double pageViewportWidth(double width)
{
    const double viewport = width - 2 * gutter(width);
    return std::isfinite(viewport) && viewport > 0 ? viewport : 0;
}

int columnCount(double width, double itemWidth, double spacing)
{
    if (!std::isfinite(width) || width < 0 || !std::isfinite(itemWidth) || itemWidth <= 0 || !std::isfinite(spacing) ||
        spacing < 0) {
        return 1;
    }
    // The last item has no spacing after it, so one spacing is added to the width: 500 with items
    // of 150 and a spacing of 20 gives 520 / 170, cut to 3.
    const double fitting = (width + spacing) / (itemWidth + spacing);
    // Beyond what an int holds the count is meaningless for a layout; such widths give one column.
    if (!std::isfinite(fitting) || fitting >= 2147483647.0) {
        return 1;
    }
    return std::max(1, static_cast<int>(fitting));
}

int balancedColumns(double width, double minimum, double spacing, std::optional<int> itemCount)
{
    const int columns = columnCount(width, minimum, spacing);
    if (!itemCount || *itemCount < 1) {
        return columns;
    }
    // Both divisions round up. For 5 items and 4 columns, rows is 8 / 4 = 2 and the result 6 / 2 =
    // 3; columnCount never gives 0, so neither divisor is 0.
    const int rows = (*itemCount + columns - 1) / columns;
    return std::max(1, (*itemCount + rows - 1) / rows);
}

double itemWidth(double width, int columns, double spacing, double limit)
{
    const int count = std::max(1, columns);
    const double share = (width - spacing * (count - 1)) / count;
    const double width_ = std::min(share, limit);
    // Spacing wider than the page makes the share negative, which is raised to 1.
    return std::isfinite(width_) ? std::max(1.0, width_) : 1.0;
}

double heroHeight(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        return 180;
    }
    return std::clamp(std::min(height * 0.55, width * 0.36), 180.0, 420.0);
}

std::optional<Size> heroLogoSize(const std::optional<Size>& imageSize, double maxWidth)
{
    // Written as "not above 0" so that NaN is refused too.
    if (!imageSize || !(imageSize->width > 0) || !(imageSize->height > 0)) {
        return std::nullopt;
    }
    const double ratio = imageSize->width / imageSize->height;
    // With a limit of 256, a ratio of 4 would need 320, so the box is 256 by 64; a ratio of 2
    // gives 160 by 80.
    if (80 * ratio > maxWidth) {
        return Size{maxWidth, maxWidth / ratio};
    }
    return Size{80 * ratio, 80};
}

} // namespace Vantrel::MacLayoutMetrics
