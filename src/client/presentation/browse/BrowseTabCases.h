#pragma once

// The cases the movies and shows tabs share: the routes to a title, a genre grid, a
// library-list grid and live TV, the selections that lead there and the refresh.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <string>
#include <variant>

namespace Vantrel {

/// A library movie or show; the tabs always say it is not in the watchlist.
struct BrowseTitleRoute {
    boost::uuids::uuid id;
    bool isInWatchlist = false;
    friend bool operator==(const BrowseTitleRoute&, const BrowseTitleRoute&) = default;
};
struct BrowseGenreRoute {
    std::string name;
    friend bool operator==(const BrowseGenreRoute&, const BrowseGenreRoute&) = default;
};
/// A library-list grid, by the list's card id.
struct BrowseLibraryRoute {
    std::string cardID;
    friend bool operator==(const BrowseLibraryRoute&, const BrowseLibraryRoute&) = default;
};
struct BrowseLiveTVRoute {
    friend bool operator==(const BrowseLiveTVRoute&, const BrowseLiveTVRoute&) = default;
};

/// The hash of a tab's route: its case, then the case's values in order.
std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseTitleRoute& route) noexcept;
std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseGenreRoute& route) noexcept;
std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseLibraryRoute& route) noexcept;
std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseLiveTVRoute& route) noexcept;

template <class... Cases>
std::size_t hashBrowseRoute(const std::variant<Cases...>& route) noexcept
{
    return std::visit([&route](const auto& value) { return hashBrowseRouteCase(route.index(), value); }, route);
}

struct BrowseGenreSelected {
    std::string name;
    bool operator==(const BrowseGenreSelected&) const = default;
};
/// A featured card known only by its card id.
struct BrowseFeaturedCollectionSelected {
    std::string cardID;
    bool operator==(const BrowseFeaturedCollectionSelected&) const = default;
};
struct BrowseRefresh {
    bool operator==(const BrowseRefresh&) const = default;
};

} // namespace Vantrel
