/*
 * Drives a horizontally scrolling Qt Quick view from outside: it pages, brings items into view,
 * tells whether there is more to the left or right, and remembers the scroll offset. The view is
 * reached through its property and signal names, so any item with a flickable's properties will
 * do. Geometry signals save the offset at once and queue one joint update, which restores a
 * remembered offset and then works out the availability. While a restoration is pending nothing is
 * saved, so a view still loading cannot overwrite the remembered offset. `detach` must run while
 * the old view is still set, since it saves that view's position.
 */
#include "desktop/components/HorizontalScrollController.h"

#include "desktop/app/ViewEnvironment.h"
#include "desktop/components/MacRailScrolling.h"
#include "shell/window/MacScrollPositionStore.h"

#include <QtCore/QMetaMethod>
#include <QtQml/QQmlEngine>

#include <algorithm>
#include <cmath>

namespace Vantrel::Desktop {

HorizontalScrollController::HorizontalScrollController(QObject* parent) : QObject(parent) {}

HorizontalScrollController::~HorizontalScrollController()
{
    detach();
}

void HorizontalScrollController::setView(QQuickItem* view)
{
    if (view == view_) {
        return;
    }
    // Comes before `view_` changes, because it saves the offset of the view being left.
    detach();
    view_ = view;
    attach();
    Q_EMIT viewChanged();
}

void HorizontalScrollController::setPositionIdentifier(const QString& identifier)
{
    if (identifier == identifier_) {
        return;
    }
    identifier_ = identifier;
    configureRetention();
    Q_EMIT positionIdentifierChanged();
}

double HorizontalScrollController::offset() const
{
    if (!view_) {
        return 0;
    }
    // A list view's origin can shift as it builds items, so the offset is measured from it:
    // `contentX` 50 with `originX` -200 is 250. A value that is not finite counts as 0.
    const double offset = view_->property("contentX").toDouble() - view_->property("originX").toDouble();
    return std::isfinite(offset) ? offset : 0;
}

double HorizontalScrollController::viewportWidth() const
{
    return view_ ? view_->width() : 0;
}

double HorizontalScrollController::maximumOffset() const
{
    return view_ ? MacRailScrolling::maximumOffset(view_->property("contentWidth").toDouble(), viewportWidth()) : 0;
}

// The reverse of `offset`: adds the origin back. Callers have checked that there is a view.
void HorizontalScrollController::moveTo(double offset)
{
    view_->setProperty("contentX", view_->property("originX").toDouble() + offset);
}

void HorizontalScrollController::attach()
{
    // A new revision makes updates queued for the former view do nothing, and clearing the flag
    // lets this view queue its own.
    ++revision_;
    updateScheduled_ = false;
    if (!view_) {
        setAvailability(false, false);
        return;
    }
    // The signals are looked up by name at run time, as QQuickItem itself declares no content
    // properties; those a view lacks are skipped.
    const QMetaMethod onGeometry = metaObject()->method(metaObject()->indexOfSlot("geometryChanged()"));
    for (const char* signal : {"contentXChanged()", "contentWidthChanged()", "widthChanged()", "originXChanged()"}) {
        if (const int index = view_->metaObject()->indexOfSignal(signal); index >= 0) {
            watches_.push_back(connect(view_, view_->metaObject()->method(index), this, onGeometry));
        }
    }
    if (const int index = view_->metaObject()->indexOfSignal("movementStarted()"); index >= 0) {
        watches_.push_back(connect(view_, view_->metaObject()->method(index), this,
                                   metaObject()->method(metaObject()->indexOfSlot("userMoved()"))));
    }
    // The scroll memory and the route come from the window's view environment above the view.
    if (QObject* values = qmlAttachedPropertiesObject<ViewEnvironment>(view_, true)) {
        watches_.push_back(connect(values, SIGNAL(valuesChanged()), this, SLOT(environmentChanged())));
    }
    configured_ = false;
    configureRetention();
    updateAvailability();
}

void HorizontalScrollController::detach()
{
    capturePosition();
    for (const QMetaObject::Connection& watch : watches_) {
        disconnect(watch);
    }
    watches_.clear();
    ++revision_;
    updateScheduled_ = false;
}

void HorizontalScrollController::configureRetention()
{
    if (!view_) {
        return;
    }
    const std::shared_ptr<MacScrollPositionStore> store = ViewEnvironment::scrollPositions(view_);
    const std::optional<MacContentRoute> route = ViewEnvironment::scrollPositionRoute(view_);
    const std::string identifier = identifier_.toStdString();
    // Leaves a restoration under way, or a position already reached, alone when the environment
    // changes in other values only.
    if (configured_ && store == store_.lock() && identifier == keyIdentifier_ && route == keyRoute_) {
        return;
    }
    capturePosition();
    configured_ = true;
    store_ = store;
    keyIdentifier_ = identifier;
    keyRoute_ = route;
    // Without a store or an identifier there is nothing to restore.
    pendingRestoration_ = store && !identifier.empty() ? std::optional<double>(store->offset(identifier, route)) : std::nullopt;
    restorePositionIfReady();
}

void HorizontalScrollController::capturePosition()
{
    // `!(width > 0)` also catches a width that is not a number. A view not yet laid out has no
    // offset worth keeping.
    if (pendingRestoration_ || restoring_ || !view_ || keyIdentifier_.empty() || !(viewportWidth() > 0)) {
        return;
    }
    if (const std::shared_ptr<MacScrollPositionStore> store = store_.lock()) {
        store->save(offset(), keyIdentifier_, keyRoute_);
    }
}

void HorizontalScrollController::restorePositionIfReady()
{
    if (restoring_ || !pendingRestoration_ || !view_ || !(viewportWidth() > 0)) {
        return;
    }
    const double maximum = maximumOffset();
    const std::optional<double> target = MacRailScrolling::restoreTarget(*pendingRestoration_, maximum);
    if (!target) {
        return;
    }
    // Moving the view sends its change signals at once, which lead back to `capturePosition`; the
    // flag stops it from saving halfway.
    restoring_ = true;
    moveTo(*target);
    // A list view knows its content width only as far as it has built items: short of the
    // remembered offset it goes as far as it can and waits for the content to grow (a move
    // by the user ends the wait).
    if (*target >= *pendingRestoration_) {
        // With 600 remembered and a target of 400, the restoration stays pending, and a later
        // geometry change tries again.
        pendingRestoration_.reset();
    }
    if (const std::shared_ptr<MacScrollPositionStore> store = store_.lock(); store && !keyIdentifier_.empty()) {
        store->save(*target, keyIdentifier_, keyRoute_);
    }
    restoring_ = false;
}

void HorizontalScrollController::updateAvailability()
{
    if (!view_) {
        setAvailability(false, false);
        return;
    }
    const MacRailScrolling::Availability pair = MacRailScrolling::availability(offset(), maximumOffset());
    setAvailability(pair.left, pair.right);
}

void HorizontalScrollController::setAvailability(bool left, bool right)
{
    if (left == left_ && right == right_) {
        return;
    }
    left_ = left;
    right_ = right;
    Q_EMIT availabilityChanged();
}

// Several properties often change together, such as width and content width; the flag merges them
// into one queued update that sees their final values.
void HorizontalScrollController::geometryChanged()
{
    capturePosition();
    if (updateScheduled_) {
        return;
    }
    updateScheduled_ = true;
    const std::uint64_t revision = revision_;
    QMetaObject::invokeMethod(
        this,
        [this, revision] {
            // The view was set anew after this was queued; the flag now belongs to the newer
            // revision and must not be cleared here.
            if (revision != revision_) {
                return;
            }
            updateScheduled_ = false;
            ++updates_;
            restorePositionIfReady();
            updateAvailability();
        },
        Qt::QueuedConnection);
}

bool HorizontalScrollController::scrollPage(double direction)
{
    if (!view_) {
        return false;
    }
    const double maximum = maximumOffset();
    if (!(maximum > 0)) {
        setAvailability(false, false);
        return false;
    }
    const std::optional<double> target = MacRailScrolling::pageTarget(offset(), direction, viewportWidth(), maximum);
    if (!target) {
        return false;
    }
    // Paging replaces the remembered offset: a restoration still pending would block the save
    // below and later pull the view back.
    pendingRestoration_.reset();
    moveTo(*target);
    capturePosition();
    updateAvailability();
    return true;
}

void HorizontalScrollController::ensureVisible(QQuickItem* item)
{
    if (!view_ || !item) {
        return;
    }
    // In the view's coordinates the visible part runs from 0 to its width, so both edges can be
    // compared directly.
    const QRectF bounds = item->mapRectToItem(view_, QRectF(0, 0, item->width(), item->height()));
    const double width = viewportWidth();
    double shift = 0;
    if (bounds.left() < 0) {
        shift = bounds.left();
    } else if (bounds.right() > width) {
        // The shift never pushes the item's left edge out of view. In a view 300 wide, an item
        // from 280 to 400 moves by 100, but one from 50 to 450 moves by 50 rather than 150.
        shift = std::min(bounds.right() - width, bounds.left());
    }
    if (shift != 0) {
        pendingRestoration_.reset();
        moveTo(std::clamp(offset() + shift, 0.0, maximumOffset()));
    }
}

} // namespace Vantrel::Desktop
