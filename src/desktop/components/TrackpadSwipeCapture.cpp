/*
 * Listens to the wheel events of the window the item is in and turns horizontal swipes over the
 * item into step signals. A scene change moves the event filter to the new window; each wheel
 * event is then checked for position, converted to one unit and passed to the gesture, which
 * decides whether a step is due. Events are passed on in every case.
 */
#include "desktop/components/TrackpadSwipeCapture.h"

#include <QtGui/QWheelEvent>
#include <QtQuick/QQuickWindow>

namespace Vantrel::Desktop {

namespace {

// Momentum maps to none because the gesture is told about it through a separate flag.
MacTrackpadSwipe::Phase swipePhaseOf(Qt::ScrollPhase phase)
{
    switch (phase) {
    case Qt::ScrollBegin:
        return MacTrackpadSwipe::Phase::began;
    case Qt::ScrollUpdate:
        return MacTrackpadSwipe::Phase::changed;
    case Qt::ScrollEnd:
        return MacTrackpadSwipe::Phase::ended;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        break;
    }
    return MacTrackpadSwipe::Phase::none;
}

} // namespace

TrackpadSwipeCapture::TrackpadSwipeCapture(QQuickItem* parent) : QQuickItem(parent) {}

TrackpadSwipeCapture::~TrackpadSwipeCapture()
{
    watch(nullptr);
}

void TrackpadSwipeCapture::watch(QQuickWindow* window)
{
    // Returning early for the same window also keeps a gesture in progress from being reset.
    if (window == watched_) {
        return;
    }
    if (watched_) {
        watched_->removeEventFilter(this);
    }
    // The pointer turns null by itself when the window is destroyed, so a dead window is never
    // asked to remove the filter.
    watched_ = window;
    gesture_.reset();
    if (watched_) {
        watched_->installEventFilter(this);
    }
}

void TrackpadSwipeCapture::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The window is null when the item leaves its scene, which ends the watching.
        watch(value.window);
    }
}

bool TrackpadSwipeCapture::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watched_ && event->type() == QEvent::Wheel) {
        handle(*static_cast<QWheelEvent*>(event));
    }
    return false; // never taken: the views underneath scroll as usual
}

bool TrackpadSwipeCapture::handle(const QWheelEvent& event)
{
    // Events refused here or below do not reach the gesture, so they neither add distance nor
    // extend its time.
    if (!isVisible() || !window()) {
        return false;
    }
    // The window reports positions in scene coordinates, while the tests below need the item's
    // own.
    const QPointF local = mapFromScene(event.position());
    if (!contains(local) || !clipRect().contains(local)) {
        return false;
    }
    // Trackpads report pixels; a mouse wheel reports eighths of a degree (15° a notch).
    const QPointF delta = !event.pixelDelta().isNull() ? QPointF(event.pixelDelta()) : QPointF(event.angleDelta()) / 8.0;
    // A wheel notch of 120 eighths becomes 15, so three quick horizontal notches (15, 30, 45) pass
    // the threshold of 36 on the third.
    const std::optional<int> step = gesture_.process(delta.x(), delta.y(), swipePhaseOf(event.phase()),
                                                     event.phase() == Qt::ScrollMomentum, MacTrackpadSwipe::Clock::now());
    if (!step) {
        return false;
    }
    Q_EMIT horizontalScroll(*step);
    return true;
}

} // namespace Vantrel::Desktop
