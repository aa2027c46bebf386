/*
 * Turns the item's screen, kind and enabled flag into a refresh target and keeps it in the focused
 * values of the window the item is in. A changed input goes through `rebuild`, which ends in
 * `publish`; a change of visibility, parent or window calls `publish` directly. `publishedIn_`
 * remembers which window holds the target, so it can be withdrawn from there after the item has
 * moved.
 */
#include "desktop/window/PageRefreshPublisher.h"

#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/ScreenAdapter.h"
#include "desktop/lifecycle/ItemAncestry.h"
#include "desktop/window/FocusedWindowValues.h"

#include <QtQuick/QQuickWindow>

namespace Vantrel::Desktop {

namespace {

std::optional<MacPageRefreshTarget::Kind> kindNamed(const QString& name)
{
    if (name == QLatin1String("downloads")) {
        return MacPageRefreshTarget::Kind::downloads;
    }
    if (name == QLatin1String("profile")) {
        return MacPageRefreshTarget::Kind::profile;
    }
    if (name == QLatin1String("liveTV")) {
        return MacPageRefreshTarget::Kind::liveTV;
    }
    // An unknown name, including the initial empty one, gives no target, so nothing is published.
    return std::nullopt;
}

} // namespace

PageRefreshPublisher::PageRefreshPublisher(QQuickItem* parent) : QQuickItem(parent)
{
    connect(this, &QQuickItem::visibleChanged, this, &PageRefreshPublisher::publish);
}

PageRefreshPublisher::~PageRefreshPublisher()
{
    // The window's values can outlive this item and would otherwise keep offering its target.
    withdraw();
    for (const QMetaObject::Connection& watch : environmentWatches_) {
        disconnect(watch);
    }
}

void PageRefreshPublisher::setScreen(AdapterBase* screen)
{
    if (screen == screen_) {
        return;
    }
    // Without this, the former screen's retirement would still trigger a rebuild.
    disconnect(screenRetired_);
    screen_ = screen;
    if (screen) {
        screenRetired_ = connect(screen, &AdapterBase::retiredChanged, this, &PageRefreshPublisher::rebuild);
    }
    rebuild();
}

void PageRefreshPublisher::setKind(const QString& kind)
{
    if (kind == kind_) {
        return;
    }
    kind_ = kind;
    rebuild();
}

void PageRefreshPublisher::setRefreshEnabled(bool enabled)
{
    if (enabled == refreshEnabled_) {
        return;
    }
    refreshEnabled_ = enabled;
    rebuild();
}

bool PageRefreshPublisher::available() const
{
    return target_ && target_->isAvailable();
}

bool PageRefreshPublisher::perform()
{
    return target_ && target_->perform();
}

void PageRefreshPublisher::rebuild()
{
    const std::optional<MacPageRefreshTarget::Kind> kind = kindNamed(kind_);
    target_ = screen_ && kind ? screen_->pageRefreshTarget(*kind, refreshEnabled_) : std::nullopt;
    // Emitted on each rebuild, even if the target came out equal, because the screen, kind and
    // flag properties share this signal.
    Q_EMIT targetChanged();
    publish();
}

void PageRefreshPublisher::publish()
{
    QQuickWindow* current = window();
    // Only the target's existence counts here, not whether it is available.
    if (!target_ || !current || !isVisible()) {
        withdraw();
        return;
    }
    // After a move from one window to another, the first would keep the target, since publishing
    // only touches the current window.
    if (publishedIn_ && publishedIn_ != current) {
        withdraw();
    }
    publishedIn_ = current;
    FocusedWindowValues::of(current)->publishPageRefresh(this, *target_);
}

void PageRefreshPublisher::withdraw()
{
    // `find` rather than `of`, so that withdrawing never creates values. If the window is gone,
    // the guarded pointer is null and there is nothing to take back.
    if (FocusedWindowValues* values = FocusedWindowValues::find(publishedIn_)) {
        values->withdrawPageRefresh(this);
    }
    publishedIn_ = nullptr;
}

void PageRefreshPublisher::componentComplete()
{
    QQuickItem::componentComplete();
    // Run again here, since properties may have been set and `publish` called before the item had
    // a window.
    followEnvironment();
    publish();
}

void PageRefreshPublisher::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        followEnvironment();
        publish();
    }
}

void PageRefreshPublisher::followEnvironment()
{
    // Scopes above the item's earlier place must no longer notify it.
    for (const QMetaObject::Connection& watch : environmentWatches_) {
        disconnect(watch);
    }
    environmentWatches_.clear();
    visitAncestry(this, [this](QObject* candidate) {
        if (auto* scope = qobject_cast<ViewEnvironment*>(candidate)) {
            environmentWatches_.push_back(connect(scope, &ViewEnvironment::valuesChanged, this, &PageRefreshPublisher::readEnvironment));
        }
        return false;
    });
    // The new place may give another value without any scope having signalled a change.
    readEnvironment();
}

void PageRefreshPublisher::readEnvironment()
{
    const bool value = ViewEnvironment::hasLibraryToolbar(this);
    if (value != hasLibraryToolbar_) {
        hasLibraryToolbar_ = value;
        Q_EMIT hasLibraryToolbarChanged();
    }
}

} // namespace Vantrel::Desktop
