#pragma once

#include <QtCore/QMetaObject>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <vector>

namespace Vantrel::Desktop {

/// The request page's header: its first child (the poster) at the top-leading corner, 110 by 165,
/// and its second (the text block) beside it from 470 wide (at x 130, 130 narrower), else under it
/// (at y 183, full width). Its height is the rule's for its width: the taller of the text block
/// and the poster side by side, the text block plus 183 stacked. Any other number of children is
/// placed not at all and gives no height.
class AdminRequestHeaderLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    /// Whether the text block sits beside the poster.
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY arrangementChanged FINAL)

public:
    explicit AdminRequestHeaderLayout(QQuickItem* parent = nullptr);
    ~AdminRequestHeaderLayout() override;

    bool sideBySide() const noexcept { return sideBySide_; }

    Q_SIGNAL void arrangementChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watchChildren();

    std::vector<QMetaObject::Connection> childWatches_;
    bool sideBySide_ = false;
};

} // namespace Vantrel::Desktop
