/*
 * Hashes the routes of the browse tabs over the same fields their equality compares, so equal
 * routes of one variant type hash alike.
 */
#include "client/presentation/browse/BrowseTabCases.h"

#include <boost/container_hash/hash.hpp>
#include <boost/uuid/uuid_hash.hpp>

namespace Vantrel {

std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseTitleRoute& route) noexcept
{
    std::size_t seed = caseIndex;
    boost::hash_combine(seed, route.id);
    boost::hash_combine(seed, route.isInWatchlist);
    return seed;
}

std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseGenreRoute& route) noexcept
{
    std::size_t seed = caseIndex;
    boost::hash_combine(seed, route.name);
    return seed;
}

// Seeding with the case index sets a library card apart from a genre whose name is the same text.
std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseLibraryRoute& route) noexcept
{
    std::size_t seed = caseIndex;
    boost::hash_combine(seed, route.cardID);
    return seed;
}

std::size_t hashBrowseRouteCase(std::size_t caseIndex, const BrowseLiveTVRoute&) noexcept { return caseIndex; }

} // namespace Vantrel
