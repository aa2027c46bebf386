#pragma once

#include "shell/model/MacContentRoute.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class MacScrollPositionStore;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The scrolling side of a media rail, bound to its horizontal `ListView` (or any Flickable):
/// whether the content can scroll either way, page steps, and the rail's offset kept in the
/// window's scroll memory under `positionIdentifier` and the route in force at the view.
///
/// Every move of the content is remembered at once; a remembered offset (or 0) is applied when
/// the key changes or the view is first set, waiting until the content is wide enough (a list
/// view's width grows as it builds items) unless the user moves the content first. Geometry changes are gathered into one update per turn of the event loop,
/// and `availabilityChanged` tells only of a changed pair.
class HorizontalScrollController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString positionIdentifier READ positionIdentifier WRITE setPositionIdentifier NOTIFY positionIdentifierChanged FINAL)
    Q_PROPERTY(bool canScrollLeft READ canScrollLeft NOTIFY availabilityChanged FINAL)
    Q_PROPERTY(bool canScrollRight READ canScrollRight NOTIFY availabilityChanged FINAL)

public:
    explicit HorizontalScrollController(QObject* parent = nullptr);
    ~HorizontalScrollController() override;

    QQuickItem* view() const noexcept { return view_; }
    void setView(QQuickItem* view);
    const QString& positionIdentifier() const noexcept { return identifier_; }
    void setPositionIdentifier(const QString& identifier);
    bool canScrollLeft() const noexcept { return left_; }
    bool canScrollRight() const noexcept { return right_; }

    /// Moves the content one page towards its start (-1) or end (+1); whether it moved.
    Q_INVOKABLE bool scrollPage(double direction);
    /// Moves the content as little as needed to show `item` (inside the view's content) whole.
    Q_INVOKABLE void ensureVisible(QQuickItem* item);
    /// How many geometry updates ran (tests read it to see changes gathered).
    Q_INVOKABLE int updateCount() const noexcept { return updates_; }

    Q_SIGNAL void viewChanged();
    Q_SIGNAL void positionIdentifierChanged();
    Q_SIGNAL void availabilityChanged();

private:
    double offset() const;
    double viewportWidth() const;
    double maximumOffset() const;
    void moveTo(double offset);
    void configureRetention();
    void capturePosition();
    void restorePositionIfReady();
    void updateAvailability();
    void setAvailability(bool left, bool right);
    Q_SLOT void geometryChanged();
    Q_SLOT void environmentChanged() { configureRetention(); }
    Q_SLOT void userMoved() { pendingRestoration_.reset(); }
    void attach();
    void detach();

    QPointer<QQuickItem> view_;
    QString identifier_;
    // The key in force: the store (weakly), its identifier and route.
    std::weak_ptr<MacScrollPositionStore> store_;
    bool configured_ = false;
    std::string keyIdentifier_;
    std::optional<MacContentRoute> keyRoute_;
    std::optional<double> pendingRestoration_;
    bool restoring_ = false;
    bool updateScheduled_ = false;
    std::uint64_t revision_ = 0;
    bool left_ = false;
    bool right_ = false;
    int updates_ = 0;
    std::vector<QMetaObject::Connection> watches_;
};

} // namespace Vantrel::Desktop
