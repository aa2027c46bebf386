/*
 * Places a poster and a text block by the rules in `HeaderLayout` and reports the resulting height
 * as its implicit height. Child, width and text height changes don't lay out directly; they call
 * `polish()`, and Qt Quick later runs `updatePolish` once for them together.
 */
#include "desktop/admin/requests/AdminRequestHeaderLayout.h"

#include "desktop/admin/requests/AdminRequestsPageRules.h"

namespace Vantrel::Desktop {

namespace Header = AdminRequestsRules::HeaderLayout;

AdminRequestHeaderLayout::AdminRequestHeaderLayout(QQuickItem* parent) : QQuickItem(parent)
{
    setImplicitWidth(Header::posterWidth);
}

AdminRequestHeaderLayout::~AdminRequestHeaderLayout()
{
    // The base destructors run after this body; without the disconnect a child's change could
    // still call `polish()` on a partly destroyed item.
    for (const auto& watch : childWatches_) {
        disconnect(watch);
    }
}

void AdminRequestHeaderLayout::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) {
        watchChildren();
        polish();
    }
}

void AdminRequestHeaderLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The layout depends on width alone. Its own result alters the height, which must not ask for
    // another pass.
    if (newGeometry.width() != oldGeometry.width()) {
        polish();
    }
}

void AdminRequestHeaderLayout::watchChildren()
{
    for (const auto& watch : childWatches_) {
        disconnect(watch);
    }
    childWatches_.clear();
    for (QQuickItem* child : childItems()) {
        // All watches are rebuilt on each change of children, so none is doubled or left on a
        // removed child.
        childWatches_.push_back(connect(child, &QQuickItem::implicitHeightChanged, this, [this] { polish(); }));
    }
}

void AdminRequestHeaderLayout::updatePolish()
{
    const QList<QQuickItem*> children = childItems();
    const int count = static_cast<int>(children.size());
    QQuickItem* text = count == 2 ? children.at(1) : nullptr;
    // Measuring sets the text's real width first, since wrapped text only knows its height at a
    // given width. At 600 wide the text gets 470.
    const Header::Size size = Header::size(width(), count, [&](double textWidth) {
        text->setWidth(textWidth);
        return text->implicitHeight();
    });
    // `size.width` is passed rather than `width()`, because it is already raised to the poster's
    // width.
    if (const auto placed = Header::placement(size.width, count)) {
        QQuickItem* poster = children.at(0);
        poster->setPosition(QPointF(0, 0));
        poster->setSize(QSizeF(Header::posterWidth, Header::posterHeight));
        text->setPosition(QPointF(placed->textX, placed->textY));
        text->setWidth(placed->textWidth);
        const bool beside = placed->textY == 0;
        if (beside != sideBySide_) {
            sideBySide_ = beside;
            Q_EMIT arrangementChanged();
        }
    }
    setImplicitHeight(size.height);
}

} // namespace Vantrel::Desktop
