#pragma once

#include "architecture/navigation/NavigationHistory.h"
#include "client/app/AppRootDestination.h"
#include "shell/model/MacContentRoute.h"

#include <map>
#include <unordered_set>
#include <vector>

namespace Vantrel {

/// The navigation history of one library window: the selected root destination and, per
/// destination, a back stack (bottom first, the page on screen last) and a forward stack (the
/// route `forward` reopens last). A plain value; its owner applies every change on the main
/// thread.
///
/// History rule (`Architecture::NavigationHistory`, one per destination): a new page (`open`, a
/// non-prefix `replacePath`, `openSidebarRoute`) clears the current destination's forward
/// stack; moving back (`back`, `revealRoot`, a prefix `replacePath`) feeds it; `forward`
/// consumes it. Administrator routes are refused for other
/// users by `open`, `openSidebarRoute` and `replacePath` before anything changes, and dropped
/// by `forward`.
class MacNavigationState {
public:
    using Path = std::vector<MacContentRoute>;

    AppRootDestination destination() const noexcept { return destination_; }
    /// The current destination's back stack.
    const Path& path() const noexcept { return history().path(); }
    /// The current destination's forward stack (the last element is reopened first).
    const Path& forwardPath() const noexcept { return history().forwardPath(); }
    bool canGoBack() const noexcept { return !path().empty(); }
    bool canGoForward() const noexcept { return !forwardPath().empty(); }
    /// Every route on the back stack of every destination (forward stacks excluded).
    std::unordered_set<MacContentRoute> activeRoutes() const;

    void select(AppRootDestination destination) noexcept { destination_ = destination; }
    /// Selects the destination and steps back to its root page.
    void revealRoot(AppRootDestination destination);
    void revealSearchRoot() { revealRoot(AppRootDestination::search); }
    /// Home, no stacks.
    void reset();
    void back();
    void forward(bool isAdministrator);
    /// Pushes the route unless it is already on top (the forward stack then stays).
    void open(const MacContentRoute& route, bool isAdministrator);
    /// Makes a management page (downloads, profile, requests, admin for administrators) the only
    /// page of the current destination.
    void openSidebarRoute(const MacContentRoute& route, bool isAdministrator);
    /// Takes `path` as the back stack: a strict prefix steps back to it, anything else replaces
    /// the stack and clears the forward stack.
    void replacePath(const Path& path, bool isAdministrator);
    void discardForwardHistory();

    friend bool operator==(const MacNavigationState&, const MacNavigationState&) = default;

private:
    using History = Architecture::NavigationHistory<MacContentRoute>;
    const History& history() const noexcept;

    AppRootDestination destination_ = AppRootDestination::home;
    /// A destination gets its entry when an operation first changes its stacks.
    std::map<AppRootDestination, History> histories_;
};

} // namespace Vantrel
