/*
 * Holds the fixed table of window menu items and decides from a snapshot of the window and
 * application state which of them can be chosen. The two halves meet only in the command value:
 * the table says where an item appears, the switch when it is enabled.
 */
#include "shell/launch/MacWindowCommands.h"

#include <array>
#include <vector>

namespace Vantrel {

namespace {

// There is no default case, so a compiler can warn about a destination added without a command.
MacWindowCommand revealCommand(AppRootDestination destination)
{
    switch (destination) {
    case AppRootDestination::home: return MacWindowCommand::revealHome;
    case AppRootDestination::movies: return MacWindowCommand::revealMovies;
    case AppRootDestination::shows: return MacWindowCommand::revealShows;
    case AppRootDestination::liveTV: return MacWindowCommand::revealLiveTV;
    case AppRootDestination::myVantrel: return MacWindowCommand::revealMyVantrel;
    case AppRootDestination::search: return MacWindowCommand::revealSearch;
    }
    return MacWindowCommand::revealHome;
}

std::vector<MacWindowCommandItem> makeItems()
{
    // The size follows the destinations: with fewer of them than strings this does not compile,
    // with more the extra items would get an empty shortcut.
    static constexpr std::array<std::string_view, allAppRootDestinations.size()> digits{
        "Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6"};
    std::vector<MacWindowCommandItem> items{
        {MacWindowCommand::refresh, "File", "Refresh", "Ctrl+R"},
        {MacWindowCommand::showDetails, "File", "Show Details", "Ctrl+I"},
        {MacWindowCommand::back, "Navigate", "Back", "Ctrl+["},
        {MacWindowCommand::forward, "Navigate", "Forward", "Ctrl+]"},
    };
    for (std::size_t i = 0; i < allAppRootDestinations.size(); ++i) {
        const AppRootDestination destination = allAppRootDestinations[i];
        // Destination and digit share the index, so the first gets Ctrl+1 and also the divider
        // that sets the group off from Back and Forward.
        items.push_back({revealCommand(destination), "Navigate", title(destination), digits[i], destination, i == 0});
    }
    items.push_back({MacWindowCommand::focusSearch, "Navigate", "Search", "Ctrl+F"});
    items.push_back({MacWindowCommand::toggleSidebar, "View", "Toggle Sidebar", "Ctrl+Alt+S"});
    return items;
}

} // namespace

std::span<const MacWindowCommandItem> MacWindowCommands::items()
{
    // Built on the first call and kept for the rest of the process, so the returned span stays
    // valid.
    static const std::vector<MacWindowCommandItem> items = makeItems();
    return items;
}

bool MacWindowCommands::canUseWindow(const MacWindowCommandInputs& inputs)
{
    // The window is tested first because the next term reads through it.
    return inputs.window && !inputs.window->isClosed && inputs.isAuthenticated && !inputs.isBusy && !inputs.modalOpen;
}

bool MacWindowCommands::isEnabled(MacWindowCommand command, const MacWindowCommandInputs& inputs)
{
    // True only when a window is present, so the cases below may read through `inputs.window`
    // after testing it. Show Details does not use it and tests the window itself.
    const bool usable = canUseWindow(inputs);
    switch (command) {
    case MacWindowCommand::toggleSidebar:
        return true;
    case MacWindowCommand::showDetails:
        return inputs.window && inputs.window->hasSelectedMovie;
    case MacWindowCommand::refresh:
        return usable && inputs.window->canRefresh.value_or(false);
    case MacWindowCommand::back:
        return usable && inputs.window->canGoBack;
    case MacWindowCommand::forward:
        return usable && inputs.window->canGoForward;
    case MacWindowCommand::focusSearch:
        // Search needs an online window, while the reveal commands below also work offline.
        return usable && !inputs.window->isOffline;
    case MacWindowCommand::revealHome:
    case MacWindowCommand::revealMovies:
    case MacWindowCommand::revealShows:
    case MacWindowCommand::revealLiveTV:
    case MacWindowCommand::revealMyVantrel:
    case MacWindowCommand::revealSearch:
        return usable;
    }
    return false;
}

} // namespace Vantrel
