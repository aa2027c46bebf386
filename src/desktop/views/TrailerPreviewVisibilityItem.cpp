/*
 * Works out whether the user can see this item and keeps the answer in visibleToUser_. Changes of
 * the window, of the ancestors, of the item's own geometry and of the application's active flag
 * all lead to publish(), which computes the answer anew and hands it to publisher_. The publisher
 * was given two functions: one queues a job on the event loop, the other stores the value and
 * signals a real change. The ancestor list must be current before publish(), because the
 * computation takes its clips from it.
 */
#include "desktop/views/TrailerPreviewVisibilityItem.h"

#include <QtCore/QEvent>
#include <QtQuick/QQuickWindow>

namespace Vantrel::Desktop {

namespace {

TrailerPreviewVisibility::Rect rectOf(const QRectF& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

TrailerPreviewVisibilityItem::TrailerPreviewVisibilityItem(QQuickItem* parent)
    : QQuickItem(parent),
      publisher_(
          [this](std::function<void()> job) {
              // Queued, and dropped with the item: Qt discards a queued call whose context is gone.
              QMetaObject::invokeMethod(
                  this,
                  [guard = QPointer<TrailerPreviewVisibilityItem>(this), job = std::move(job)] {
                      if (guard) {
                          job();
                      }
                  },
                  Qt::QueuedConnection);
          },
          [this](bool visible) {
              if (visible != visibleToUser_) {
                  visibleToUser_ = visible;
                  Q_EMIT visibleToUserChanged();
              }
          })
{
    // Clicks and scrolling pass through to the preview's content.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

TrailerPreviewVisibilityItem::~TrailerPreviewVisibilityItem()
{
    publisher_.detach();
    // Qt drops connections to this object only in the QObject destructor, when the members the
    // lambdas use are already gone, so they are cut here.
    for (const auto& watch : ancestorWatches_) {
        disconnect(watch);
    }
    observeWindow(nullptr);
}

void TrailerPreviewVisibilityItem::setApplicationActive(bool active)
{
    if (active == applicationActive_) {
        return;
    }
    applicationActive_ = active;
    Q_EMIT applicationActiveChanged();
    publish();
}

void TrailerPreviewVisibilityItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemSceneChange:
        // The window is null when the item leaves a scene; the old window's connections and event
        // filter are then removed and nothing new is watched.
        observeWindow(value.window);
        observeAncestors();
        publish();
        break;
    case ItemParentHasChanged:
        observeAncestors();
        publish();
        break;
    case ItemVisibleHasChanged:
        publish();
        break;
    default:
        break;
    }
}

void TrailerPreviewVisibilityItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    publish();
}

bool TrailerPreviewVisibilityItem::eventFilter(QObject* watched, QEvent* event)
{
    // Exposure has no signal: its event is the only news of a covered or uncovered window.
    if (watched == window_ && event->type() == QEvent::Expose) {
        publish();
    }
    // The event is only looked at: the base class returns false, so the window still handles it.
    return QQuickItem::eventFilter(watched, event);
}

void TrailerPreviewVisibilityItem::observeWindow(QQuickWindow* window)
{
    // Null on both sides returns early only when no connections are listed; otherwise the call
    // goes on to clear them.
    if (window == window_ && (window || windowWatches_.empty())) {
        return;
    }
    for (const auto& watch : windowWatches_) {
        disconnect(watch);
    }
    windowWatches_.clear();
    if (window_) {
        window_->removeEventFilter(this);
    }
    window_ = window;
    if (!window) {
        return;
    }
    const auto changed = [this] { publish(); };
    windowWatches_ = {
        connect(window, &QWindow::visibleChanged, this, changed),
        connect(window, &QWindow::activeChanged, this, changed),
        connect(window, &QWindow::windowStateChanged, this, changed),
        connect(window, &QWindow::widthChanged, this, changed),
        connect(window, &QWindow::heightChanged, this, changed),
    };
    window->installEventFilter(this);
}

void TrailerPreviewVisibilityItem::observeAncestors()
{
    std::vector<QPointer<QQuickItem>> chain;
    for (QQuickItem* ancestor = parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        chain.emplace_back(ancestor);
    }
    // An unchanged chain keeps its connections. A destroyed ancestor reads as null in the old
    // list, so it never equals a live one and the chain is rebuilt.
    if (chain == ancestors_) {
        return;
    }
    for (const auto& watch : ancestorWatches_) {
        disconnect(watch);
    }
    ancestorWatches_.clear();
    ancestors_ = std::move(chain);
    const auto changed = [this] { publish(); };
    // Seven connections per ancestor: five in the inner loop, then clip and parent, whose signals
    // carry an argument and so don't fit its list. An item three levels deep holds 21.
    for (const auto& ancestor : ancestors_) {
        QQuickItem* item = ancestor.data();
        // A Flickable's movement is its content item's position: an ancestor's geometry.
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged, &QQuickItem::visibleChanged}) {
            ancestorWatches_.push_back(connect(item, signal, this, changed));
        }
        ancestorWatches_.push_back(connect(item, &QQuickItem::clipChanged, this, changed));
        // Moving an ancestor elsewhere doesn't change this item's own parent, so itemChange()
        // reports no new parent; the chain above is read again here, before publishing.
        ancestorWatches_.push_back(connect(item, &QQuickItem::parentChanged, this, [this] {
            observeAncestors();
            publish();
        }));
    }
}

bool TrailerPreviewVisibilityItem::computeVisibility() const
{
    const QQuickWindow* shownIn = window();
    if (!shownIn || !shownIn->isVisible() || !shownIn->isActive() || (shownIn->windowStates() & Qt::WindowMinimized) ||
        !shownIn->isExposed()) {
        return false;
    }
    // Starts as the whole window and shrinks to what each clipping ancestor leaves, in scene
    // coordinates. In a 1280 × 720 window, a list clipped to y 100 to 500 leaves that band, and an
    // item at y 520 lies wholly outside it. Once empty, the area stays empty.
    QRectF visible(0, 0, shownIn->width(), shownIn->height());
    for (const auto& ancestor : ancestors_) {
        if (ancestor && ancestor->clip()) {
            visible &= ancestor->mapRectToScene(ancestor->clipRect());
        }
    }
    // Mapped to the scene as well, so both rectangles share one coordinate system; for a rotated
    // item this is the bounding rectangle.
    const QRectF bounds = mapRectToScene(QRectF(0, 0, width(), height()));
    // isVisible() is also false when an ancestor is hidden, so ancestors need no check of their
    // own for that.
    return TrailerPreviewVisibility::intersectsViewport(rectOf(bounds), rectOf(visible), !isVisible()) && applicationActive_;
}

void TrailerPreviewVisibilityItem::publish()
{
    publisher_.publish(computeVisibility());
}

} // namespace Vantrel::Desktop
