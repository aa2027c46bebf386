#pragma once

// Contrast read from what a window drew: the colour an item's pixels reach over what it stands
// on, and the WCAG ratio between two colours. For a text drawn with antialiasing the strongest
// pixel is the colour at full coverage, which is what a reader sees in a stem; a small symbol's
// strokes may be thinner than a pixel, so a symbol is held to the same symbol drawn at the
// colour it should have (`symbolOver`).

#include <QtCore/QHash>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQuick/QQuickItem>

#include "desktop/views/SymbolIcon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace DrawnContrast {

inline double luminance(const QColor& color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

/// WCAG's contrast ratio of two opaque colours.
inline double ratio(const QColor& a, const QColor& b)
{
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

/// The item's area in the window's pixels (scale 1), inside the frame.
inline QRect areaOf(const QImage& frame, const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect().intersected(frame.rect());
}

/// The colour most pixels of `area` have: what a text or a symbol stands on.
inline QColor commonest(const QImage& frame, const QRect& area)
{
    QHash<QRgb, int> counts;
    QRgb best = 0;
    int bestCount = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = frame.pixel(x, y) | 0xFF000000u;
            const int count = ++counts[pixel];
            if (count > bestCount) {
                best = pixel;
                bestCount = count;
            }
        }
    }
    return QColor::fromRgb(best);
}

/// What an item drew over its background: the background (the commonest colour of its area),
/// the pixel farthest from it, and their contrast.
struct Drawn {
    QColor background;
    QColor strongest;
    double contrast = 1;

    std::string describe() const
    {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f:1 (%s on %s)", contrast, strongest.name().toLatin1().constData(),
                      background.name().toLatin1().constData());
        return text;
    }
};

inline Drawn drawnOver(const QImage& frame, const QRect& area, const QColor& background)
{
    Drawn drawn{background, background, 1};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = frame.pixelColor(x, y);
            const double contrast = ratio(pixel, background);
            if (contrast > drawn.contrast) {
                drawn.strongest = pixel;
                drawn.contrast = contrast;
            }
        }
    }
    return drawn;
}

inline Drawn drawn(const QImage& frame, const QQuickItem* item)
{
    const QRect area = areaOf(frame, item);
    return drawnOver(frame, area, commonest(frame, area));
}

/// What the symbol `name`, `side` pixels square, reaches drawn in `colour` over `background`,
/// measured as `drawn` measures a window: the figure an icon drawn at that colour gives, since
/// the strokes of a small symbol are thinner than a pixel and never reach the colour itself.
inline Drawn symbolOver(const QString& name, int side, const QColor& colour, const QColor& background)
{
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background);
    QPainter painter(&picture);
    painter.drawImage(0, 0, Vantrel::Desktop::SymbolIcon::image(name, side, colour));
    painter.end();
    return drawnOver(picture, picture.rect(), background);
}

/// Prints what was read, so that a run's log keeps the figures.
inline void report(const std::string& what, const Drawn& drawn)
{
    std::printf("[contrast] %s: %s\n", what.c_str(), drawn.describe().c_str());
}

} // namespace DrawnContrast
