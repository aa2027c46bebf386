#pragma once

// The trailer preview's "can the user see this place" as a Qt Quick item (QML
// `TrailerPreviewVisibility`): put behind the preview, it reports through `visibleToUser`
// whether some of it lies inside every clipping ancestor and its window, while the window is
// shown, active, not minimized and exposed and the application is active. A new answer is
// handed over by a queued call, only when it differs from the last one handed over.

#include "client/trailers/TrailerPreviewVisibility.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <memory>
#include <vector>

class QQuickWindow;

namespace Vantrel::Desktop {

class TrailerPreviewVisibilityItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(TrailerPreviewVisibility)
    Q_PROPERTY(bool visibleToUser READ visibleToUser NOTIFY visibleToUserChanged FINAL)
    /// Whether the application is active (bound to the application's activity source).
    Q_PROPERTY(bool applicationActive READ applicationActive WRITE setApplicationActive NOTIFY applicationActiveChanged FINAL)

public:
    explicit TrailerPreviewVisibilityItem(QQuickItem* parent = nullptr);
    ~TrailerPreviewVisibilityItem() override;

    bool visibleToUser() const noexcept { return visibleToUser_; }
    bool applicationActive() const noexcept { return applicationActive_; }
    void setApplicationActive(bool active);

    /// The answer computed now (not yet handed over).
    bool computeVisibility() const;
    /// The clipping ancestors observed now, nearest first.
    const std::vector<QPointer<QQuickItem>>& observedAncestors() const noexcept { return ancestors_; }

    Q_SIGNAL void visibleToUserChanged();
    Q_SIGNAL void applicationActiveChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeWindow(QQuickWindow* window);
    /// Follows the chain of ancestors again when it changed (compared item by item).
    void observeAncestors();
    void publish();

    TrailerPreviewVisibilityPublisher publisher_;
    bool visibleToUser_ = false;
    bool applicationActive_ = true;
    QPointer<QQuickWindow> window_;
    std::vector<QMetaObject::Connection> windowWatches_;
    std::vector<QPointer<QQuickItem>> ancestors_;
    std::vector<QMetaObject::Connection> ancestorWatches_;
};

} // namespace Vantrel::Desktop
