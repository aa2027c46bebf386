/*
 * Checks which menu commands are enabled for a given focused window and application state, and
 * which destinations the menu offers in which order. Each case starts from a fully usable window,
 * changes a few inputs and compares the enabled commands as a short string of letters, so a
 * missing, extra or misplaced command shows up in one comparison.
 */
#include "shell/launch/MacWindowCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Command = MacWindowCommand;

// The baseline is signed in, not busy and without a popup, with refresh, back and forward
// available but no movie selected. That is why show details is missing from its letters.
MacWindowCommandInputs usable()
{
    MacFocusedLibraryWindow window;
    window.canRefresh = true;
    window.canGoBack = true;
    window.canGoForward = true;
    return {window, true, false, false};
}

/// The enabled commands, as one letter each in menu order: R(efresh), I (show details),
/// [ and ] (back, forward), 1–6 (destinations), F (focus search), S(idebar).
std::string enabled(const MacWindowCommandInputs& inputs)
{
    std::string letters;
    for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
        if (MacWindowCommands::isEnabled(item.command, inputs)) {
            // Takes what follows the last plus sign, so "Ctrl+1" gives "1". A shortcut without a
            // plus sign would be added whole, since npos + 1 wraps to 0.
            letters += item.shortcut.substr(item.shortcut.rfind('+') + 1);
        }
    }
    return letters;
}

TEST(MacWindowCommands, EnabledStatesFollowTheFocusedWindowAndTheApplication)
{
    struct Case {
        const char* name;
        MacWindowCommandInputs inputs;
        const char* enabled;
    };
    // Every call starts from a new usable() value, so a change made for one case cannot leak into
    // another.
    auto with = [](auto change) {
        MacWindowCommandInputs inputs = usable();
        change(inputs);
        return inputs;
    };
    // Show details follows the selected movie and stays enabled when signed out or busy, where the
    // other window commands go; the sidebar command is enabled throughout. Being offline takes
    // away the search focus alone. An unset canRefresh and a false one both disable refresh.
    const std::vector<Case> cases{
        {"usable window", usable(), "R[]123456FS"},
        {"a movie selected", with([](auto& i) { i.window->hasSelectedMovie = true; }), "RI[]123456FS"},
        {"settings window focused", with([](auto& i) { i.window.reset(); }), "S"},
        {"signed out", with([](auto& i) { i.isAuthenticated = false; }), "S"},
        {"signed out, a movie selected", with([](auto& i) { i.isAuthenticated = false; i.window->hasSelectedMovie = true; }), "IS"},
        {"busy", with([](auto& i) { i.isBusy = true; }), "S"},
        {"busy, a movie selected", with([](auto& i) { i.isBusy = true; i.window->hasSelectedMovie = true; }), "IS"},
        {"window closed", with([](auto& i) { i.window->isClosed = true; }), "S"},
        {"popup open", with([](auto& i) { i.modalOpen = true; }), "S"},
        {"offline", with([](auto& i) { i.window->isOffline = true; }), "R[]123456S"},
        {"no refresh controls", with([](auto& i) { i.window->canRefresh.reset(); }), "[]123456FS"},
        {"nothing to refresh, no history", with([](auto& i) { i.window->canRefresh = false; i.window->canGoBack = false; i.window->canGoForward = false; }), "123456FS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enabled(c.inputs), c.enabled) << c.name;
        // The first destination stands for the window being usable: "R[]123456S" contains a 1 and
        // expects true, "IS" does not and expects false.
        EXPECT_EQ(MacWindowCommands::canUseWindow(c.inputs), std::string(c.enabled).find('1') != std::string::npos) << c.name;
    }
}

TEST(MacWindowCommands, TheNavigateMenuRevealsTheDestinationsInSidebarOrder)
{
    std::vector<std::string> destinations;
    for (const MacWindowCommandItem& item : MacWindowCommands::items()) {
        // Items without a destination, such as refresh, are skipped. The rest keep their menu
        // order, which the comparison below depends on.
        if (item.destination) {
            destinations.push_back(std::string(item.shortcut) + " " + std::string(rawValue(*item.destination)) + " " + std::string(item.title));
        }
    }
    EXPECT_EQ(destinations, (std::vector<std::string>{"Ctrl+1 home Home", "Ctrl+2 movies Movies", "Ctrl+3 shows Shows",
                                                      "Ctrl+4 liveTV Live TV", "Ctrl+5 myVantrel MyVantrel", "Ctrl+6 search Search"}));
}

} // namespace
} // namespace Vantrel
