#pragma once

#include "client/telemetry/SessionTelemetryVocabulary.h"

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel {

/// The six root destinations of a library window, in sidebar order. A navigation route
/// (copyable, comparable, hashable); its raw value is also its identifier and its stored form.
enum class AppRootDestination { home, movies, shows, liveTV, myVantrel, search };

/// Every destination, in sidebar order.
inline constexpr std::array<AppRootDestination, 6> allAppRootDestinations = {
    AppRootDestination::home,   AppRootDestination::movies,    AppRootDestination::shows,
    AppRootDestination::liveTV, AppRootDestination::myVantrel, AppRootDestination::search,
};

/// "home", "movies", "shows", "liveTV", "myVantrel", "search"; also the identifier.
std::string_view rawValue(AppRootDestination destination) noexcept;
/// Exactly one of the six raw values, letter case included ("livetv" gives none).
std::optional<AppRootDestination> appRootDestination(std::string_view rawValue) noexcept;
/// The sidebar title: "Home", "Movies", "Shows", "Live TV", "MyVantrel", "Search".
std::string_view title(AppRootDestination destination) noexcept;
/// The symbol name of the sidebar icon ("house.fill", …): data for the views' icon map.
std::string_view iconName(AppRootDestination destination) noexcept;
/// The telemetry screen of the same name.
SessionTelemetryScreen sessionTelemetryScreen(AppRootDestination destination) noexcept;
/// The semantic telemetry target of the same name.
SessionTelemetryTarget sessionTelemetryTarget(AppRootDestination destination) noexcept;

/// Constants shared by unrelated features.
namespace AppConstants::StreamPlayer::SecurePlayback {
/// Whether the lower-cased host names this machine: "localhost", "127.0.0.1" or "::1". The
/// caller lower-cases; the comparison is exact.
bool isLoopbackHost(std::string_view lowercasedHost) noexcept;
/// The three loopback host names.
inline constexpr std::array<std::string_view, 3> loopbackHosts = {"localhost", "127.0.0.1", "::1"};
} // namespace AppConstants::StreamPlayer::SecurePlayback

} // namespace Vantrel
