#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstddef>
#include <cstdint>
#include <optional>

class QPainter;

namespace Vantrel::Desktop {

/// The icon of a symbol name ("house.fill", "chevron.left", …): the application's own drawing
/// of each symbol the screens name, in `color`, scaled to the item (24 × 24 by default). Without
/// a colour of its own (or after `color` is reset) it draws in the palette's window text, as a
/// plain text does, of the disabled group while it is disabled. A name
/// without a drawing shows a small ring, so a missing icon is visible but harmless.
///
/// Each drawing is painted once per name, size in pixels and colour, and shared as a texture
/// by every icon of the window that shows it: a card that a grid reuses for another title shows
/// its symbol again without painting it. The last pictures painted are kept after the last icon
/// that showed them is gone (a bounded set, `keptPictureLimit`), so a list row or a page made
/// again finds its symbols painted.
class SymbolIcon : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QColor color READ color WRITE setColor RESET resetColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged FINAL)
    Q_PROPERTY(bool known READ known NOTIFY nameChanged FINAL)

public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);

    const QString& name() const noexcept { return name_; }
    void setName(const QString& name);
    QColor color() const;
    void setColor(const QColor& color);
    void resetColor();
    qreal size() const noexcept { return size_; }
    void setSize(qreal size);
    /// Whether the name has a drawing of its own.
    bool known() const;

    /// Every symbol name with a drawing.
    static QStringList names();
    /// Draws `name` into the square `side` × `side` at the origin; false when it has no drawing.
    static bool draw(QPainter& painter, const QString& name, qreal side, const QColor& color);

    /// The picture of `name` in `color`, `side` pixels square.
    static QImage image(const QString& name, int side, const QColor& color);

    /// How many pictures the icons have painted since the process started.
    static std::uint64_t picturesPainted();
    /// How many painted pictures are kept for icons made later, and the most kept.
    static std::size_t keptPictures();
    static constexpr std::size_t keptPictureLimit = 96;

    Q_SIGNAL void nameChanged();
    Q_SIGNAL void colorChanged();
    Q_SIGNAL void sizeChanged();

protected:
    /// A hidden icon (in a placeholder that is not shown, a closed menu) gets its picture once
    /// it shows: Qt Quick updates the content of hidden items too.
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QString name_;
    /// The palette's colour changed (enabled state, palette): an icon of no colour of its own
    /// draws anew.
    void followPalette();

    std::optional<QColor> color_;
    qreal size_ = 24;
};

} // namespace Vantrel::Desktop
