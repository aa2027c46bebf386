#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

/// Rounds the corners of what lies under it by covering the four corner areas outside a
/// rounded rectangle of `radius` with `color` (the colour around the picture). Qt Quick 6.4 has
/// no rounded clip without shader tools, which the build does not have; the mask works on every
/// renderer, the software one of the offscreen tests included.
///
/// Each corner is a small picture of the area outside a quarter circle, drawn once per radius,
/// colour and pixel ratio and shared as a texture by every mask of the window's scene graph, so
/// a grid of cards neither paints nor blends more than its corners.
class CornerMask : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    qreal radius() const noexcept { return radius_; }
    void setRadius(qreal radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    /// The picture of the top-left corner outside a quarter circle of `radius` device pixels, in
    /// `color`, ceil(radius) pixels square; the other corners are its mirror images.
    static QImage cornerImage(qreal radius, const QColor& color);

    Q_SIGNAL void radiusChanged();
    Q_SIGNAL void colorChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    qreal radius_ = 16;
    QColor color_{Qt::white};
};

} // namespace Vantrel::Desktop
