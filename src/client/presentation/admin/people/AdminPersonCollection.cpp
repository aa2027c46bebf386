#include "client/presentation/admin/people/AdminPersonCollection.h"

namespace Vantrel {

namespace {

constexpr std::array<std::string_view, 6> personCollectionRawValues{
    "movieProgress", "episodeProgress", "watchlistMovies", "watchlistShows", "devices", "sessions"};

} // namespace

std::string_view rawValue(AdminPersonCollection collection) noexcept
{
    return personCollectionRawValues[static_cast<std::size_t>(collection)];
}

std::optional<AdminPersonCollection> adminPersonCollection(std::string_view rawValue) noexcept
{
    for (std::size_t index = 0; index < personCollectionRawValues.size(); ++index) {
        if (personCollectionRawValues[index] == rawValue) {
            return allAdminPersonCollections[index];
        }
    }
    return std::nullopt;
}

} // namespace Vantrel
