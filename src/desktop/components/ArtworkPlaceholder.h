#pragma once

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace Vantrel::Desktop {

/// What an artwork frame shows while it has no picture: a rectangle of `color` with corners of
/// `radius` rounded over `cornerColor` (the colour around the frame), and the `symbol` (a symbol
/// name, `symbolSize` square, in `symbolColor`) in its middle.
///
/// All of it is one picture, drawn once per pixel size and look and shared as a texture by every
/// placeholder of the window that shows the same: a grid of cards waiting for their posters
/// draws one opaque picture per card, and a card reused for another title draws nothing new.
class ArtworkPlaceholder : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor cornerColor READ cornerColor WRITE setCornerColor NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged FINAL)
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY lookChanged FINAL)
    Q_PROPERTY(qreal symbolSize READ symbolSize WRITE setSymbolSize NOTIFY lookChanged FINAL)
    Q_PROPERTY(QColor symbolColor READ symbolColor WRITE setSymbolColor NOTIFY lookChanged FINAL)

public:
    explicit ArtworkPlaceholder(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor cornerColor() const { return cornerColor_; }
    void setCornerColor(const QColor& color);
    qreal radius() const noexcept { return radius_; }
    void setRadius(qreal radius);
    const QString& symbol() const noexcept { return symbol_; }
    void setSymbol(const QString& symbol);
    qreal symbolSize() const noexcept { return symbolSize_; }
    void setSymbolSize(qreal size);
    QColor symbolColor() const { return symbolColor_; }
    void setSymbolColor(const QColor& color);

    /// The placeholder's picture, `pixels` in size, with the lengths given in pixels.
    static QImage image(QSize pixels, const QColor& color, const QColor& cornerColor, qreal radius,
                        const QString& symbol, qreal symbolSize, const QColor& symbolColor);

    Q_SIGNAL void lookChanged();

protected:
    /// A hidden placeholder (behind a picture that shows) makes no node.
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    template <typename Value>
    void change(Value& stored, const Value& value);

    QColor color_{Qt::lightGray};
    QColor cornerColor_{Qt::transparent};
    qreal radius_ = 0;
    QString symbol_;
    qreal symbolSize_ = 24;
    QColor symbolColor_{Qt::black};
};

} // namespace Vantrel::Desktop
