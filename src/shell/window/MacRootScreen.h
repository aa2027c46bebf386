#pragma once

#include "shell/model/MacConnectionChecking.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Vantrel {

/// The screen a library window shows for the application's state.
enum class MacRootScreen {
    restoring,              ///< "Restoring your account…"
    credentialsUnavailable, ///< "Credentials Unavailable" with "Try Again"
    offlineDownloads,       ///< the downloads screen alone
    checkingServer,         ///< "Checking server status…"
    recovery,               ///< the startup recovery screen
    library,                ///< the library window: sidebar, toolbar and stacks
    loading,                ///< "Loading", until the server check and the feature store are there
    legacyList,             ///< the plain movie list of an application without a composition
    signIn,                 ///< the sign-in screen
};

/// What the choice of screen reads of the application model and the window model.
struct MacRootScreenInputs {
    bool isRestoring = false;
    bool credentialsAvailable = true;
    bool isOffline = false;
    bool hasFeatureEnvironment = false;
    MacConnectionCheckState connection = MacConnectionCheckState::idle;
    bool isAuthenticated = false;
    bool hasFeatureStore = false;
    friend bool operator==(const MacRootScreenInputs&, const MacRootScreenInputs&) = default;
};

/// The first of these that holds: restoring; credentials unavailable; offline with a
/// composition (an offline window without one is treated as online); the server check running;
/// the server unavailable; signed in (the library once the check is available and the window
/// has its feature store, "Loading" before that, the legacy list without a composition);
/// otherwise sign-in.
MacRootScreen chooseRootScreen(const MacRootScreenInputs& inputs);

/// The screen's name as QML reads it ("restoring", "credentialsUnavailable", …).
std::string_view rootScreenName(MacRootScreen screen);

/// The key of the window's refresh task: it runs again whenever the key changes, e.g.
/// "4-false-false-true" for generation 4, idle, not restoring, signed in.
std::string rootRefreshKey(std::uint64_t generation, bool isBusy, bool isRestoring, bool isAuthenticated);

} // namespace Vantrel
