#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace Vantrel::Desktop {

/// Rounds the corners of what lies under it by painting the four corner areas outside a
/// rounded rectangle of `radius` in `color` (the colour around the picture). Qt Quick 6.4 has
/// no rounded clip without shader tools, which the build does not have; the mask works on every
/// renderer, the software one of the offscreen tests included.
class CornerMask : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit CornerMask(QQuickItem* parent = nullptr);

    qreal radius() const noexcept { return radius_; }
    void setRadius(qreal radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

    Q_SIGNAL void radiusChanged();
    Q_SIGNAL void colorChanged();

private:
    qreal radius_ = 16;
    QColor color_{Qt::white};
};

} // namespace Vantrel::Desktop
