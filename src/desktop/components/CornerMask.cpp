#include "desktop/components/CornerMask.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGTexture>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace Vantrel::Desktop {

namespace {

/// The four corner textures of one radius and colour in one window's scene graph: top left,
/// top right, bottom left, bottom right.
struct CornerTextures {
    std::array<std::unique_ptr<QSGTexture>, 4> corners;
    int side = 0; // device pixels
};

using CornerKey = std::tuple<const QQuickWindow*, qint64, QRgb>;

/// Shares one set of textures per window, radius and colour among the masks that show it. The
/// masks' nodes own the set (it goes with the last of them, on the thread that renders the
/// window); the table only finds a live one again. Entries of windows whose scene graph is gone
/// have expired with their nodes.
std::shared_ptr<CornerTextures> sharedCorners(QQuickWindow* window, qreal radius, const QColor& color)
{
    static std::mutex mutex;
    static std::map<CornerKey, std::weak_ptr<CornerTextures>> table;
    const CornerKey key{window, std::llround(radius * 64), color.rgba()};
    const std::scoped_lock lock(mutex);
    for (auto entry = table.begin(); entry != table.end();) {
        entry = entry->second.expired() && entry->first != key ? table.erase(entry) : std::next(entry);
    }
    if (std::shared_ptr<CornerTextures> found = table[key].lock()) {
        return found;
    }
    auto textures = std::make_shared<CornerTextures>();
    const QImage topLeft = CornerMask::cornerImage(radius, color);
    textures->side = topLeft.width();
    const std::array<QImage, 4> images{topLeft, topLeft.mirrored(true, false), topLeft.mirrored(false, true),
                                       topLeft.mirrored(true, true)};
    for (std::size_t corner = 0; corner < images.size(); ++corner) {
        textures->corners[corner].reset(window->createTextureFromImage(images[corner]));
        textures->corners[corner]->setFiltering(QSGTexture::Linear);
    }
    table[key] = textures;
    return textures;
}

/// The mask's node: four image nodes over the shared corner textures it keeps alive.
class CornerNode final : public QSGNode {
public:
    ~CornerNode() override
    {
        // The image nodes go before the textures they show.
        while (QSGNode* child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
    }

    std::shared_ptr<CornerTextures> textures;
    std::array<QSGImageNode*, 4> corners{};
};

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
    auto* mask = static_cast<CornerNode*>(node);
    if (!mask) {
        mask = new CornerNode;
        for (QSGImageNode*& corner : mask->corners) {
            corner = window()->createImageNode();
            corner->setOwnsTexture(false);
            mask->appendChildNode(corner);
        }
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    std::shared_ptr<CornerTextures> textures = sharedCorners(window(), radius * ratio, color_);
    // Each corner is the texture's own size in device pixels, flush with its edges.
    const qreal side = textures->side / ratio;
    const std::array<QPointF, 4> origins{QPointF(0, 0), QPointF(width() - side, 0), QPointF(0, height() - side),
                                         QPointF(width() - side, height() - side)};
    for (std::size_t corner = 0; corner < origins.size(); ++corner) {
        QSGImageNode* image = mask->corners[corner];
        image->setTexture(textures->corners[corner].get());
        image->setRect(QRectF(origins[corner], QSizeF(side, side)));
        image->setSourceRect(QRectF(QPointF(0, 0), textures->corners[corner]->textureSize()));
        image->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    }
    mask->textures = std::move(textures);
    return mask;
}

} // namespace Vantrel::Desktop
