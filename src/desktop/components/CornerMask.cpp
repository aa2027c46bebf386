#include "desktop/components/CornerMask.h"

#include "desktop/views/SharedTexture.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>

namespace Vantrel::Desktop {

namespace {

/// Top left, top right, bottom left, bottom right.
constexpr std::size_t cornerCount = 4;

/// The corner's picture of one radius (device pixels) and colour: the top-left one mirrored.
QImage corner(std::size_t index, qreal radius, const QColor& color)
{
    const QImage topLeft = CornerMask::cornerImage(radius, color);
    return index == 0 ? topLeft : topLeft.mirrored(index % 2 == 1, index >= 2);
}

} // namespace

CornerMask::CornerMask(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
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

QImage CornerMask::cornerImage(qreal radius, const QColor& color)
{
    const int side = std::max(1, static_cast<int>(std::ceil(radius)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, side, side));
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, 2 * radius, 2 * radius));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outside.subtracted(circle), color);
    return image;
}

void CornerMask::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void CornerMask::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) {
        update();
    }
}

QSGNode* CornerMask::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    const qreal radius = std::clamp(radius_, 0.0, std::min(width(), height()) / 2);
    if (radius <= 0 || color_.alpha() == 0 || !window()) {
        delete node;
        return nullptr;
    }
    // Each corner is shared as a texture by every mask of the window that has its radius,
    // colour and pixel ratio, so a grid of cards neither paints nor blends more than its corners.
    auto* mask = node ? static_cast<SharedTextureNode*>(node) : new SharedTextureNode(window(), cornerCount);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const qreal pixels = radius * ratio;
    const QString key = QStringLiteral("corner/%1/%2/").arg(std::llround(pixels * 64)).arg(color_.rgba());
    const QColor color = color_;
    // Each corner is the texture's own size in device pixels, flush with its edges.
    const qreal side = std::max(1.0, std::ceil(pixels)) / ratio;
    const std::array<QPointF, cornerCount> origins{QPointF(0, 0), QPointF(width() - side, 0), QPointF(0, height() - side),
                                                   QPointF(width() - side, height() - side)};
    for (std::size_t index = 0; index < cornerCount; ++index) {
        mask->setTexture(index, sharedTexture(window(), key + QString::number(index),
                                              [&] { return corner(index, pixels, color); }));
        QSGImageNode* image = mask->image(index);
        image->setRect(QRectF(origins[index], QSizeF(side, side)));
        image->setSourceRect(QRectF(QPointF(0, 0), image->texture()->textureSize()));
        image->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    }
    return mask;
}

} // namespace Vantrel::Desktop
