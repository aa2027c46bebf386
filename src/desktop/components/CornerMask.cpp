#include "desktop/components/CornerMask.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace Vantrel::Desktop {

CornerMask::CornerMask(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

void CornerMask::setRadius(qreal radius)
{
    if (radius != radius_) {
        radius_ = radius;
        update();
        Q_EMIT radiusChanged();
    }
}

void CornerMask::setColor(const QColor& color)
{
    if (color != color_) {
        color_ = color;
        update();
        Q_EMIT colorChanged();
    }
}

void CornerMask::paint(QPainter* painter)
{
    const QRectF bounds(0, 0, width(), height());
    const qreal radius = std::clamp(radius_, 0.0, std::min(width(), height()) / 2);
    if (radius <= 0 || bounds.isEmpty()) {
        return;
    }
    QPainterPath outside;
    outside.addRect(bounds);
    QPainterPath inside;
    inside.addRoundedRect(bounds, radius, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outside.subtracted(inside), color_);
}

} // namespace Vantrel::Desktop
