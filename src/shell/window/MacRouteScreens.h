#pragma once

#include "client/config/ProcessEnvironment.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace Vantrel {

class SessionStore;

/// What the screens of a library window's routes and root destinations are made with.
namespace MacRouteScreens {

using Seconds = std::chrono::duration<double>;

/// Screen models that take a UI-test switch run in UI-test mode exactly when
/// "VANTREL2_UI_TEST_MODE" is "1" ("true", any other value or none: off). Read each time a
/// model is made.
bool isUITestModeEnabled(const EnvironmentLookup& environment);

/// Route pages.
inline constexpr std::size_t personPageSize = 20;
inline constexpr Seconds preferencesAutoSaveDelay{0.8};

/// Root destinations.
inline constexpr std::size_t watchlistPageSize = 12;
inline constexpr std::size_t historyPageSize = 12;
inline constexpr std::size_t searchLimit = 20;
inline constexpr Seconds searchCatalogDebounce{0.8};
inline constexpr std::size_t searchMinimumCatalogQueryLength = 2;
inline constexpr Seconds liveTVHeartbeatInterval{10};
inline constexpr Seconds liveTVSlotPollingInterval{5};
inline constexpr Seconds liveTVSlotEventsReconnectBaseInterval{1};
inline constexpr Seconds liveTVSlotEventsReconnectMaximumInterval{30};
inline constexpr Seconds liveTVSearchRefreshDebounceInterval{0.25};

/// The taste-profile page's owner guard: true exactly when the signed-in user now is `owner`
/// (nobody signed in and no owner count as the same).
bool isPreferencesOwner(const std::optional<boost::uuids::uuid>& owner, const std::optional<boost::uuids::uuid>& current);
/// The guard over `sessionStore`, read at every call (never a stored copy of the session).
std::function<bool()> preferencesOwnerGuard(std::shared_ptr<SessionStore> sessionStore, std::optional<boost::uuids::uuid> owner);

} // namespace MacRouteScreens

} // namespace Vantrel
