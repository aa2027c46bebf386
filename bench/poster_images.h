#pragma once

// The posters the artwork benchmarks load: 2000x3000 pictures, a diagonal gradient from `hue`.

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

namespace BenchSupport {

inline QImage gradientPoster(int hue)
{
    QImage image(2000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 2000, 3000);
    gradient.setColorAt(0, QColor::fromHsv(hue % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 180, 60));
    painter.fillRect(image.rect(), gradient);
    return image;
}

} // namespace BenchSupport
