/*
 * Holds the latest values each window's views publish and emits `changed()` when a setter or
 * withdrawal replaces them. The page and admin values each remember their publisher, which acts as
 * the key for taking them back. New state is stored before the signal goes out, so a slot reading
 * the getters sees the new values.
 */
#include "desktop/window/FocusedWindowValues.h"

#include "shell/window/MacWindowControls.h"
#include "shell/window/MacWindowModel.h"

#include <QtGui/QWindow>

namespace Vantrel::Desktop {

FocusedWindowValues::FocusedWindowValues(QWindow* window) : QObject(window) {}

FocusedWindowValues* FocusedWindowValues::find(QWindow* window)
{
    // Direct children only: a window nested in this one is its child object too, and a deeper
    // search could return that window's values.
    return window ? window->findChild<FocusedWindowValues*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

FocusedWindowValues* FocusedWindowValues::of(QWindow* window)
{
    if (!window) {
        return nullptr;
    }
    FocusedWindowValues* values = find(window);
    return values ? values : new FocusedWindowValues(window);
}

void FocusedWindowValues::setWindow(std::shared_ptr<MacWindowModel> window)
{
    if (window == window_) {
        return;
    }
    window_ = std::move(window);
    Q_EMIT changed();
}

void FocusedWindowValues::publishPageRefresh(QObject* publisher, MacPageRefreshTarget target)
{
    if (pagePublisher_ == publisher && pageRefresh_ == target) {
        return;
    }
    pagePublisher_ = publisher;
    pageRefresh_ = std::move(target);
    Q_EMIT changed();
}

void FocusedWindowValues::withdrawPageRefresh(QObject* publisher)
{
    // When pages switch, the new page may publish before the old one withdraws; the old page's
    // late call then fails this test and leaves the new target alone.
    if (!pageRefresh_ || pagePublisher_ != publisher) {
        return;
    }
    pagePublisher_ = nullptr;
    pageRefresh_.reset();
    Q_EMIT changed();
}

// Weak pointers have no equality operator, so the models are compared by ownership, which also
// works once a model has expired.
void FocusedWindowValues::publishAdmin(QObject* publisher, std::weak_ptr<MacAdminNavigationModeling> admin,
                                       std::shared_ptr<MacAdminRefreshing> refresh)
{
    // The same publisher with the same model and target changes nothing the commands read.
    const bool sameAdmin = !admin_.owner_before(admin) && !admin.owner_before(admin_);
    if (adminPublisher_ == publisher && sameAdmin && adminRefresh_ == refresh) {
        return;
    }
    adminPublisher_ = publisher;
    admin_ = std::move(admin);
    adminRefresh_ = std::move(refresh);
    Q_EMIT changed();
}

void FocusedWindowValues::withdrawAdmin(QObject* publisher)
{
    if (adminPublisher_ != publisher) {
        return;
    }
    adminPublisher_ = nullptr;
    admin_.reset();
    adminRefresh_.reset();
    Q_EMIT changed();
}

} // namespace Vantrel::Desktop
