#include "shell/window/MacNavigationState.h"

#include <algorithm>

namespace Vantrel {
namespace {

bool refusesAdministrator(const MacContentRoute& route, bool isAdministrator)
{
    return route.requiresAdministrator() && !isAdministrator;
}

} // namespace

const MacNavigationState::Path& MacNavigationState::stack(const Stacks& stacks, AppRootDestination destination) noexcept
{
    static const Path empty;
    const auto found = stacks.find(destination);
    return found == stacks.end() ? empty : found->second;
}

std::unordered_set<MacContentRoute> MacNavigationState::activeRoutes() const
{
    std::unordered_set<MacContentRoute> routes;
    for (const auto& [destination, path] : paths_) {
        routes.insert(path.begin(), path.end());
    }
    return routes;
}

void MacNavigationState::revealRoot(AppRootDestination destination)
{
    destination_ = destination;
    while (canGoBack()) {
        back();
    }
}

void MacNavigationState::reset()
{
    destination_ = AppRootDestination::home;
    paths_.clear();
    forwardPaths_.clear();
}

void MacNavigationState::back()
{
    const auto found = paths_.find(destination_);
    if (found == paths_.end() || found->second.empty()) {
        return;
    }
    forwardPaths_[destination_].push_back(std::move(found->second.back()));
    found->second.pop_back();
}

void MacNavigationState::forward(bool isAdministrator)
{
    const auto found = forwardPaths_.find(destination_);
    if (found == forwardPaths_.end() || found->second.empty()) {
        return;
    }
    MacContentRoute route = std::move(found->second.back());
    found->second.pop_back();
    if (refusesAdministrator(route, isAdministrator)) {
        return;
    }
    paths_[destination_].push_back(std::move(route));
}

void MacNavigationState::open(const MacContentRoute& route, bool isAdministrator)
{
    if (refusesAdministrator(route, isAdministrator)) {
        return;
    }
    if (!path().empty() && path().back() == route) {
        return;
    }
    paths_[destination_].push_back(route);
    forwardPaths_[destination_].clear();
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
    if (path().size() == 1 && path().front() == route && forwardPath().empty()) {
        return;
    }
    paths_[destination_] = Path{route};
    forwardPaths_[destination_].clear();
}

void MacNavigationState::replacePath(const Path& newPath, bool isAdministrator)
{
    if (std::ranges::any_of(newPath, [&](const MacContentRoute& r) { return refusesAdministrator(r, isAdministrator); })) {
        return;
    }
    const Path& current = path();
    if (newPath == current) {
        return;
    }
    if (newPath.size() < current.size() && std::equal(newPath.begin(), newPath.end(), current.begin())) {
        while (path().size() > newPath.size()) {
            back();
        }
        return;
    }
    paths_[destination_] = newPath;
    forwardPaths_[destination_].clear();
}

void MacNavigationState::discardForwardHistory()
{
    const auto found = forwardPaths_.find(destination_);
    if (found != forwardPaths_.end() && !found->second.empty()) {
        found->second.clear();
    }
}

} // namespace Vantrel
