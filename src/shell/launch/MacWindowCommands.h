#pragma once

#include "client/app/AppRootDestination.h"

#include <optional>
#include <span>
#include <string_view>

namespace Vantrel {

/// The menu commands of the library window.
enum class MacWindowCommand {
    toggleSidebar,
    refresh,
    showDetails,
    back,
    forward,
    revealHome,
    revealMovies,
    revealShows,
    revealLiveTV,
    revealMyVantrel,
    revealSearch,
    focusSearch,
};

/// One menu item: its command, menu, title and shortcut (Ctrl standing for Command), in menu
/// order. `dividerBefore` puts a divider above it. `destination` is the root destination a
/// reveal item shows; the reveal items follow the destinations' sidebar order, titled as the
/// sidebar titles them, on Ctrl+1 to Ctrl+6.
struct MacWindowCommandItem {
    MacWindowCommand command;
    std::string_view menu;
    std::string_view title;
    std::string_view shortcut;
    std::optional<AppRootDestination> destination = std::nullopt;
    bool dividerBefore = false;
};

/// What the focused library window publishes for the commands. A value it cannot know yet
/// (its area has not published one) is absent or false.
struct MacFocusedLibraryWindow {
    bool isClosed = false;
    bool isOffline = false;
    bool hasSelectedMovie = false;
    /// The refresh controls' `canRefresh`; absent when the window has no refresh controls.
    std::optional<bool> canRefresh;
    bool canGoBack = false;
    bool canGoForward = false;
};

/// Everything the enabled states depend on.
struct MacWindowCommandInputs {
    /// Absent when no library window has focus (the settings window, or none).
    std::optional<MacFocusedLibraryWindow> window;
    bool isAuthenticated = false;
    bool isBusy = false;
    /// A modal popup (sheet, dialog) is open on the focused window.
    bool modalOpen = false;
};

struct MacWindowCommands {
    /// The items of the File, Navigate and View menus, in order.
    static std::span<const MacWindowCommandItem> items();

    /// A library window has focus, is not closed, the account is signed in, nothing (sign-in,
    /// sign-out, change of server, termination) is running, and no modal popup is open on it.
    static bool canUseWindow(const MacWindowCommandInputs& inputs);

    /// Whether `command` can be chosen now. Show Details follows the selection alone; the
    /// sidebar toggle is always available.
    static bool isEnabled(MacWindowCommand command, const MacWindowCommandInputs& inputs);
};

} // namespace Vantrel
