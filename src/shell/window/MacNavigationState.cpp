/*
 * Applies navigation steps to the stacks of the selected destination; apart from a full reset,
 * those of other destinations stay as they are. Reading a destination without a history gives an
 * empty one, so entries appear only when a page is pushed or a path replaced. Steps that bring in
 * new pages check administrator access first, and steps back go through one method, so the pages
 * left behind can be reopened.
 */
#include "shell/window/MacNavigationState.h"

#include <algorithm>

namespace Vantrel {
namespace {

bool refusesAdministrator(const MacContentRoute& route, bool isAdministrator)
{
    return route.requiresAdministrator() && !isAdministrator;
}

} // namespace

const MacNavigationState::History& MacNavigationState::history() const noexcept
{
    // Callers receive references into the result, so the fallback has to outlive the call, and a
    // const lookup must not insert an entry.
    static const History empty;
    const auto found = histories_.find(destination_);
    return found == histories_.end() ? empty : found->second;
}

std::unordered_set<MacContentRoute> MacNavigationState::activeRoutes() const
{
    std::unordered_set<MacContentRoute> routes;
    for (const auto& [destination, history] : histories_) {
        routes.insert(history.path().begin(), history.path().end());
    }
    return routes;
}

void MacNavigationState::revealRoot(AppRootDestination destination)
{
    destination_ = destination;
    // Stepping back page by page, instead of clearing, feeds the forward stack: after leaving A,
    // B, C, going forward reopens A, then B, then C. The destination must already be set, since
    // both calls act on the selected one.
    while (canGoBack()) {
        back();
    }
}

void MacNavigationState::reset()
{
    destination_ = AppRootDestination::home;
    histories_.clear();
}

void MacNavigationState::back()
{
    if (const auto found = histories_.find(destination_); found != histories_.end()) {
        found->second.back();
    }
}

void MacNavigationState::forward(bool isAdministrator)
{
    if (const auto found = histories_.find(destination_); found != histories_.end()) {
        // Access is tested again here because a route may have been visited while the user was an
        // administrator and be reopened when they no longer are.
        found->second.forward([&](const MacContentRoute& route) { return !refusesAdministrator(route, isAdministrator); });
    }
}

void MacNavigationState::open(const MacContentRoute& route, bool isAdministrator)
{
    if (refusesAdministrator(route, isAdministrator)) {
        return;
    }
    if (!path().empty() && path().back() == route) {
        return;
    }
    histories_[destination_].push(route);
}

void MacNavigationState::openSidebarRoute(const MacContentRoute& route, bool isAdministrator)
{
    using Kind = MacContentRoute::Kind;
    const Kind kind = route.kind();
    const bool accepted = kind == Kind::downloads || kind == Kind::profile || kind == Kind::requests
                          || (kind == Kind::admin && isAdministrator);
    if (!accepted) {
        return;
    }
    // The forward stack must be empty too; otherwise the reset still has to run to clear it, even
    // though the page on screen stays the same.
    if (path().size() == 1 && path().front() == route && forwardPath().empty()) {
        return;
    }
    histories_[destination_].reset(Path{route});
}

void MacNavigationState::replacePath(const Path& newPath, bool isAdministrator)
{
    // One refused route rejects the whole path, so it is never applied in part.
    if (std::ranges::any_of(newPath, [&](const MacContentRoute& r) { return refusesAdministrator(r, isAdministrator); })) {
        return;
    }
    const Path& current = path();
    if (newPath == current) {
        return;
    }
    // From A, B, C, the path A, B steps back once and keeps C for going forward, while A, D
    // replaces the stack. The size test comes first so that the comparison cannot read past the
    // end of the current path.
    if (newPath.size() < current.size() && std::equal(newPath.begin(), newPath.end(), current.begin())) {
        while (path().size() > newPath.size()) {
            back();
        }
        return;
    }
    histories_[destination_].reset(newPath);
}

void MacNavigationState::discardForwardHistory()
{
    if (const auto found = histories_.find(destination_); found != histories_.end()) {
        found->second.discardForward();
    }
}

} // namespace Vantrel
