/*
 * Decides whether Back, Forward and Refresh may run in a window and where each of them goes. Both
 * control types remember the application's generation when they are built and refuse to act once
 * it differs. Navigation prefers the admin console and falls back to the window's own stacks;
 * refresh derives an owner from what the window shows and hands the work to it. The operations
 * repeat the checks themselves, so a control that was enabled when drawn can still do nothing when
 * used.
 */
#include "shell/window/MacWindowControls.h"

namespace Vantrel {

// The generation is read through `window_` because the parameter has been moved from by then; the
// order of the fields guarantees that `window_` is set first. The window must not be null.
MacWindowNavigationControls::MacWindowNavigationControls(std::shared_ptr<MacWindowModel> window,
                                                         std::shared_ptr<MacAdminNavigationModeling> admin)
    : window_(std::move(window)), admin_(std::move(admin)), generation_(window_->application()->generation().get())
{
    if (admin_) {
        adminContextID_ = admin_->contextID();
    }
}

bool MacWindowNavigationControls::canUseWindow() const
{
    const MacApplicationModel& app = *window_->application();
    return !window_->isClosed() && app.isAuthenticated() && !app.isBusy().get() && !app.isRestoring().get()
           && !app.isShutdown().get() && app.generation().get() == generation_;
}

std::shared_ptr<MacAdminNavigationModeling> MacWindowNavigationControls::visibleAdmin() const
{
    const MacNavigationState::Path& path = window_->navigation().get().path();
    // The context id is the one captured at construction, so a console that has since moved to
    // another context is refused by canPerform and Back and Forward fall to the window.
    if (!canUseWindow() || path.empty() || path.back() != MacContentRoute::admin() || !admin_ || admin_->isRetired()
        || !adminContextID_ || !admin_->canPerform(*adminContextID_, window_->application()->session().get())) {
        return nullptr;
    }
    return admin_;
}

bool MacWindowNavigationControls::canBack() const
{
    if (!canUseWindow()) {
        return false;
    }
    const auto admin = visibleAdmin();
    // Either history is enough. A console with nothing to go back to still leaves the button
    // enabled when the window's own path can go back.
    return (admin && admin->canBack()) || window_->navigation().get().canGoBack();
}

bool MacWindowNavigationControls::canForward() const
{
    if (!canUseWindow()) {
        return false;
    }
    const auto admin = visibleAdmin();
    return (admin && admin->canForward()) || window_->navigation().get().canGoForward();
}

Architecture::Task<void> MacWindowNavigationControls::back() const
{
    if (!canBack()) {
        co_return;
    }
    // The console's history is used up first; the window's path stays as it is while the console
    // can still go back.
    if (const auto admin = visibleAdmin(); admin && admin->canBack()) {
        co_await admin->back();
        co_return;
    }
    co_await window_->submitActionAndWait({MacWindowAction::Back{}});
}

Architecture::Task<void> MacWindowNavigationControls::forward() const
{
    if (!canForward()) {
        co_return;
    }
    if (const auto admin = visibleAdmin(); admin && admin->canForward()) {
        co_await admin->forward();
        co_return;
    }
    co_await window_->submitActionAndWait({MacWindowAction::Forward{}});
}

// `window` is copied rather than moved, since the initializers of `navigation_` and `generation_`
// still read it.
MacWindowRefreshControls::MacWindowRefreshControls(std::shared_ptr<MacWindowModel> window,
                                                   std::shared_ptr<MacAdminNavigationModeling> admin,
                                                   std::shared_ptr<MacAdminRefreshing> adminRefresh,
                                                   std::optional<MacPageRefreshTarget> pageRefresh)
    : window_(window), adminRefresh_(std::move(adminRefresh)), pageRefresh_(std::move(pageRefresh)),
      navigation_(window, std::move(admin)), generation_(window->application()->generation().get())
{
}

MacWindowRefreshControls::Owner MacWindowRefreshControls::owner() const
{
    using Kind = Owner::Kind;
    using Page = MacPageRefreshTarget::Kind;
    // Offline wins over the path: whatever the stacks hold, the downloads page owns Refresh.
    if (window_->isOffline()) {
        return {Kind::page, Page::downloads};
    }
    const MacNavigationState& navigation = window_->navigation().get();
    if (navigation.path().empty()) {
        return navigation.destination() == AppRootDestination::liveTV ? Owner{Kind::page, Page::liveTV} : Owner{Kind::window};
    }
    switch (navigation.path().back().kind()) {
    case MacContentRoute::Kind::downloads: return {Kind::page, Page::downloads};
    case MacContentRoute::Kind::profile: return {Kind::page, Page::profile};
    case MacContentRoute::Kind::preferences: return {Kind::none};
    // A console that may not act leaves Refresh without an owner instead of passing it to the
    // window, which also hides the toolbar button.
    case MacContentRoute::Kind::admin: return navigation_.visibleAdmin() ? Owner{Kind::admin} : Owner{Kind::none};
    default: return {Kind::window};
    }
}

bool MacWindowRefreshControls::showsToolbarButton() const { return owner().kind != Owner::Kind::none; }

bool MacWindowRefreshControls::canRefresh() const
{
    const MacApplicationModel& app = *window_->application();
    if (window_->isClosed() || app.isShutdown().get() || !app.isAuthenticated() || app.isBusy().get()
        || app.isRestoring().get() || generation_ != app.generation().get()) {
        return false;
    }
    const Owner current = owner();
    switch (current.kind) {
    case Owner::Kind::none: return false;
    case Owner::Kind::window: return true;
    case Owner::Kind::admin: return adminRefresh_ && adminRefresh_->isAvailable();
    case Owner::Kind::page:
        // The focused target must be of the kind the window shows: a liveTV target while downloads
        // is on top gives false.
        return pageRefresh_ && pageRefresh_->kind() == current.page && pageRefresh_->isAvailable();
    }
    return false;
}

bool MacWindowRefreshControls::perform() const
{
    if (!canRefresh()) {
        return false;
    }
    switch (owner().kind) {
    case Owner::Kind::none: return false;
    case Owner::Kind::admin: return adminRefresh_ && adminRefresh_->perform();
    // The action is submitted and not waited for, so true means that the refresh was requested,
    // not that it has finished.
    case Owner::Kind::window: window_->submitAction({MacWindowAction::Refresh{}}); return true;
    case Owner::Kind::page: return pageRefresh_ && pageRefresh_->perform();
    }
    return false;
}

} // namespace Vantrel
