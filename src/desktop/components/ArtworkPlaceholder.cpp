/*
 * Paints a rounded rectangle with a centred symbol into a QImage and shows it through one scene
 * graph image node. A setter that changes a value schedules a repaint, and updatePaintNode then
 * scales the lengths to device pixels, builds a key from the whole look and asks sharedTexture for
 * the texture, passing image() as the way to draw it. Size, visibility and pixel ratio changes
 * lead to the same repaint.
 */
#include "desktop/components/ArtworkPlaceholder.h"

#include "desktop/views/SharedTexture.h"
#include "desktop/views/SymbolIcon.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

#include <algorithm>
#include <cmath>

namespace Vantrel::Desktop {

ArtworkPlaceholder::ArtworkPlaceholder(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
}

template <typename Value>
void ArtworkPlaceholder::change(Value& stored, const Value& value)
{
    // An equal value changes nothing, so a binding that re-evaluates to the same result costs no
    // repaint. The value is stored before the signal, so handlers already read the new one.
    if (stored != value) {
        stored = value;
        update();
        Q_EMIT lookChanged();
    }
}

void ArtworkPlaceholder::setColor(const QColor& color) { change(color_, color); }
void ArtworkPlaceholder::setCornerColor(const QColor& color) { change(cornerColor_, color); }
void ArtworkPlaceholder::setRadius(qreal radius) { change(radius_, radius); }
void ArtworkPlaceholder::setSymbol(const QString& symbol) { change(symbol_, symbol); }
void ArtworkPlaceholder::setSymbolSize(qreal size) { change(symbolSize_, size); }
void ArtworkPlaceholder::setSymbolColor(const QColor& color) { change(symbolColor_, color); }

QImage ArtworkPlaceholder::image(QSize pixels, const QColor& color, const QColor& cornerColor, qreal radius,
                                 const QString& symbol, qreal symbolSize, const QColor& symbolColor)
{
    // Opaque when both colours are: the renderer then copies it and draws nothing beneath.
    const bool opaque = color.alpha() == 255 && cornerColor.alpha() == 255;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(cornerColor);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // At most half the shorter side: a radius of 30 in a 40x20 picture becomes 10.
    const qreal corner = std::clamp(radius, 0.0, std::min(pixels.width(), pixels.height()) / 2.0);
    frame.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), corner, corner);
    // Source replaces the corner colour already filled in, so a translucent color is not tinted by
    // it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(frame, color);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!symbol.isEmpty() && symbolSize > 0) {
        // Moves the origin to the symbol's top-left corner: a 24 pixel symbol in a 100 pixel width
        // starts at 38.
        painter.translate((pixels.width() - symbolSize) / 2, (pixels.height() - symbolSize) / 2);
        SymbolIcon::draw(painter, symbol, symbolSize, symbolColor);
    }
    return image;
}

QSGNode* ArtworkPlaceholder::updatePaintNode(QSGNode* node, UpdatePaintNodeData*)
{
    // The old node must be deleted here, since returning null hands it to nobody.
    if (!isVisible() || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    auto* placeholder = node ? static_cast<SharedTextureNode*>(node) : new SharedTextureNode(window(), 1);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    // Everything image() depends on must be in the key, or different looks would share a texture.
    // Lengths count in 1/64 pixel: a radius of 8 at ratio 1.5 is 12 pixels, written as 768.
    const QString key = QStringLiteral("placeholder/%1x%2/%3/%4/%5/%6/%7/%8")
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(color_.rgba())
                            .arg(cornerColor_.rgba())
                            .arg(std::llround(radius_ * ratio * 64))
                            .arg(symbol_)
                            .arg(std::llround(symbolSize_ * ratio * 64))
                            .arg(symbolColor_.rgba());
    placeholder->setTexture(0, sharedTexture(window(), key, [&] {
        return image(pixels, color_, cornerColor_, radius_ * ratio, symbol_, symbolSize_ * ratio, symbolColor_);
    }));
    QSGImageNode* picture = placeholder->image(0);
    // The target is in item units, while the source rectangle below is in texture pixels.
    picture->setRect(boundingRect());
    picture->setSourceRect(QRectF(QPointF(0, 0), QSizeF(pixels)));
    picture->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    return placeholder;
}

void ArtworkPlaceholder::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A move alone keeps the picture.
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

void ArtworkPlaceholder::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // Visibility decides whether a node exists, and the ratio changes the pixel size.
    if (change == ItemVisibleHasChanged || change == ItemDevicePixelRatioHasChanged) {
        update();
    }
}

} // namespace Vantrel::Desktop
