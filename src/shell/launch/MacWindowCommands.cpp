#include "shell/launch/MacWindowCommands.h"

#include <array>

namespace Vantrel {

namespace {

// The reveal items follow the sidebar order of the root destinations, Ctrl+1 first.
constexpr std::array<MacWindowCommandItem, 12> commandItems{{
    {MacWindowCommand::refresh, "File", "Refresh", "Ctrl+R"},
    {MacWindowCommand::showDetails, "File", "Show Details", "Ctrl+I"},
    {MacWindowCommand::back, "Navigate", "Back", "Ctrl+["},
    {MacWindowCommand::forward, "Navigate", "Forward", "Ctrl+]"},
    {MacWindowCommand::revealHome, "Navigate", "Home", "Ctrl+1", "home", true},
    {MacWindowCommand::revealMovies, "Navigate", "Movies", "Ctrl+2", "movies"},
    {MacWindowCommand::revealShows, "Navigate", "Shows", "Ctrl+3", "shows"},
    {MacWindowCommand::revealLiveTV, "Navigate", "Live TV", "Ctrl+4", "liveTV"},
    {MacWindowCommand::revealMyVantrel, "Navigate", "MyVantrel", "Ctrl+5", "myVantrel"},
    {MacWindowCommand::revealSearch, "Navigate", "Search", "Ctrl+6", "search"},
    {MacWindowCommand::focusSearch, "Navigate", "Search", "Ctrl+F"},
    {MacWindowCommand::toggleSidebar, "View", "Toggle Sidebar", "Ctrl+Alt+S"},
}};

} // namespace

std::span<const MacWindowCommandItem> MacWindowCommands::items()
{
    return commandItems;
}

bool MacWindowCommands::canUseWindow(const MacWindowCommandInputs& inputs)
{
    return inputs.window && !inputs.window->isClosed && inputs.isAuthenticated && !inputs.isBusy && !inputs.modalOpen;
}

bool MacWindowCommands::isEnabled(MacWindowCommand command, const MacWindowCommandInputs& inputs)
{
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
