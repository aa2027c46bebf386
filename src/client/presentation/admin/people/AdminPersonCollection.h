#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace Vantrel {

/// The six collections of a person: the payload of the person model's collection actions and
/// the selection of the collections page.
enum class AdminPersonCollection { movieProgress, episodeProgress, watchlistMovies, watchlistShows, devices, sessions };

inline constexpr std::array<AdminPersonCollection, 6> allAdminPersonCollections{
    AdminPersonCollection::movieProgress,   AdminPersonCollection::episodeProgress,
    AdminPersonCollection::watchlistMovies, AdminPersonCollection::watchlistShows,
    AdminPersonCollection::devices,         AdminPersonCollection::sessions};

/// "movieProgress", "episodeProgress", "watchlistMovies", "watchlistShows", "devices", "sessions".
std::string_view rawValue(AdminPersonCollection collection) noexcept;
/// Exactly the six raw values; none for any other text.
std::optional<AdminPersonCollection> adminPersonCollection(std::string_view rawValue) noexcept;

} // namespace Vantrel
