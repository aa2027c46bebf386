/*
 * Keeps the text, icon and telemetry data of the root destinations in one table and answers the
 * lookups from it. Going from a destination to its data indexes the table, which works only
 * because a compile-time check ties row order to the enumerator values; going from a raw value
 * back searches the rows. A separate helper matches a host against the list of loopback hosts.
 */
#include "client/app/AppRootDestination.h"

#include <algorithm>

namespace Vantrel {

namespace {

// The views point at string literals, so what the lookups return stays valid for the whole
// process.
struct Row {
    AppRootDestination destination;
    std::string_view rawValue;
    std::string_view title;
    std::string_view iconName;
    SessionTelemetryScreen screen;
    SessionTelemetrySemanticTarget target;
};

// In sidebar order, indexed by the enumeration.
constexpr std::array<Row, 6> rows = {{
    {AppRootDestination::home, "home", "Home", "house.fill", SessionTelemetryScreen::home,
     SessionTelemetrySemanticTarget::home},
    {AppRootDestination::movies, "movies", "Movies", "film.fill", SessionTelemetryScreen::movies,
     SessionTelemetrySemanticTarget::movies},
    {AppRootDestination::shows, "shows", "Shows", "tv.fill", SessionTelemetryScreen::shows,
     SessionTelemetrySemanticTarget::shows},
    {AppRootDestination::liveTV, "liveTV", "Live TV", "dot.radiowaves.left.and.right", SessionTelemetryScreen::liveTV,
     SessionTelemetrySemanticTarget::liveTV},
    {AppRootDestination::myVantrel, "myVantrel", "MyVantrel", "person.crop.circle.fill",
     SessionTelemetryScreen::myVantrel, SessionTelemetrySemanticTarget::myVantrel},
    {AppRootDestination::search, "search", "Search", "magnifyingglass", SessionTelemetryScreen::search,
     SessionTelemetrySemanticTarget::search},
}};

// Row i has to hold the destination whose enumerator value is i and which has index i in
// `allAppRootDestinations`: `liveTV` sits in row 3, so its value must be 3. Swapping two rows
// stops the build instead of giving one destination another's title.
constexpr bool rowsFollowTheEnumeration()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].destination != allAppRootDestinations[i] || static_cast<std::size_t>(rows[i].destination) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowTheEnumeration());

const Row& row(AppRootDestination destination) noexcept
{
    // There is no bounds check: the argument must be a declared enumerator, as a value cast from 6
    // would index past the last row.
    return rows[static_cast<std::size_t>(destination)];
}

} // namespace

std::string_view rawValue(AppRootDestination destination) noexcept
{
    return row(destination).rawValue;
}

// Matches exactly, so "liveTV" is found while "livetv" gives `nullopt`.
std::optional<AppRootDestination> appRootDestination(std::string_view rawValue) noexcept
{
    for (const Row& candidate : rows) {
        if (candidate.rawValue == rawValue) {
            return candidate.destination;
        }
    }
    return std::nullopt;
}

std::string_view title(AppRootDestination destination) noexcept
{
    return row(destination).title;
}

std::string_view iconName(AppRootDestination destination) noexcept
{
    return row(destination).iconName;
}

SessionTelemetryScreen sessionTelemetryScreen(AppRootDestination destination) noexcept
{
    return row(destination).screen;
}

SessionTelemetryTarget sessionTelemetryTarget(AppRootDestination destination) noexcept
{
    return SessionTelemetryTarget::semantic(row(destination).target);
}

namespace AppConstants::StreamPlayer::SecurePlayback {

// The whole host must equal an entry; nothing here folds case or strips a port, so the caller does
// that first.
bool isLoopbackHost(std::string_view lowercasedHost) noexcept
{
    return std::find(loopbackHosts.begin(), loopbackHosts.end(), lowercasedHost) != loopbackHosts.end();
}

} // namespace AppConstants::StreamPlayer::SecurePlayback

} // namespace Vantrel
