/*
 * Chooses a window's root screen, names screens as text and builds a key from session values, all
 * from the arguments alone. The choice is a chain of checks in which the first match wins, so
 * their order is the priority: restoring hides everything else, and sign-in is what remains.
 */
#include "shell/window/MacRootScreen.h"

namespace Vantrel {

MacRootScreen chooseRootScreen(const MacRootScreenInputs& inputs)
{
    if (inputs.isRestoring) {
        return MacRootScreen::restoring;
    }
    if (!inputs.credentialsAvailable) {
        return MacRootScreen::credentialsUnavailable;
    }
    // Being offline counts only with a feature environment; without one the connection checks
    // below decide.
    if (inputs.isOffline && inputs.hasFeatureEnvironment) {
        return MacRootScreen::offlineDownloads;
    }
    if (inputs.connection == MacConnectionCheckState::checking) {
        return MacRootScreen::checkingServer;
    }
    if (inputs.connection == MacConnectionCheckState::unavailable) {
        return MacRootScreen::recovery;
    }
    if (inputs.isAuthenticated) {
        if (!inputs.hasFeatureEnvironment) {
            return MacRootScreen::legacyList;
        }
        // The library needs both an available connection and a feature store; if either is
        // missing, the signed-in user sees loading.
        return inputs.connection == MacConnectionCheckState::available && inputs.hasFeatureStore ? MacRootScreen::library
                                                                                                  : MacRootScreen::loading;
    }
    return MacRootScreen::signIn;
}

std::string_view rootScreenName(MacRootScreen screen)
{
    switch (screen) {
    case MacRootScreen::restoring: return "restoring";
    case MacRootScreen::credentialsUnavailable: return "credentialsUnavailable";
    case MacRootScreen::offlineDownloads: return "offlineDownloads";
    case MacRootScreen::checkingServer: return "checkingServer";
    case MacRootScreen::recovery: return "recovery";
    case MacRootScreen::library: return "library";
    case MacRootScreen::loading: return "loading";
    case MacRootScreen::legacyList: return "legacyList";
    case MacRootScreen::signIn: return "signIn";
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new screen has no name.
    return "signIn";
}

// The parts keep a fixed order, so a change in one of them gives a different key: generation 3
// with only the busy flag set gives "3-true-false-false".
std::string rootRefreshKey(std::uint64_t generation, bool isBusy, bool isRestoring, bool isAuthenticated)
{
    auto flag = [](bool value) { return value ? "true" : "false"; };
    return std::to_string(generation) + "-" + flag(isBusy) + "-" + flag(isRestoring) + "-" + flag(isAuthenticated);
}

} // namespace Vantrel
