/*
 * A value type with one alternative per destination, built through the static factories and
 * compared by alternative and payload. The std::hash specialization forwards to hashValue, so
 * routes can be keys in unordered containers.
 */
#pragma once

// Where the home screen leads: a library movie (its page or its playback), a library show, or
// a title known only to the movie database.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace Vantrel {

struct HomeNavigationRoute {
    // The watchlist flag takes part in equality: the same id with a different flag is a different
    // route.
    struct Movie {
        boost::uuids::uuid id;
        bool isInWatchlist = false;
        friend bool operator==(const Movie&, const Movie&) = default;
    };
    // Same fields as Movie, but a separate type, so opening a movie and playing it never compare
    // equal.
    struct PlayMovie {
        boost::uuids::uuid id;
        bool isInWatchlist = false;
        friend bool operator==(const PlayMovie&, const PlayMovie&) = default;
    };
    struct Show {
        boost::uuids::uuid id;
        bool isInWatchlist = false;
        friend bool operator==(const Show&, const Show&) = default;
    };
    // The id is a plain integer, unlike the UUIDs above. A TMDBMovie and a TMDBShow that both
    // carry 7 still differ, since the variant compares the alternative first.
    struct TMDBMovie {
        std::int64_t id = 0;
        friend bool operator==(const TMDBMovie&, const TMDBMovie&) = default;
    };
    struct TMDBShow {
        std::int64_t id = 0;
        friend bool operator==(const TMDBShow&, const TMDBShow&) = default;
    };

    // The position of each alternative seeds the hash, so reordering them changes hash values.
    std::variant<Movie, PlayMovie, Show, TMDBMovie, TMDBShow> value;

    static HomeNavigationRoute movie(boost::uuids::uuid id, bool isInWatchlist) { return {Movie{id, isInWatchlist}}; }
    static HomeNavigationRoute playMovie(boost::uuids::uuid id, bool isInWatchlist)
    {
        return {PlayMovie{id, isInWatchlist}};
    }
    static HomeNavigationRoute show(boost::uuids::uuid id, bool isInWatchlist) { return {Show{id, isInWatchlist}}; }
    static HomeNavigationRoute tmdbMovie(std::int64_t id) { return {TMDBMovie{id}}; }
    static HomeNavigationRoute tmdbShow(std::int64_t id) { return {TMDBShow{id}}; }

    friend bool operator==(const HomeNavigationRoute&, const HomeNavigationRoute&) = default;
};

/// Case and payload, combined.
std::size_t hashValue(const HomeNavigationRoute& route) noexcept;

} // namespace Vantrel

// Must stay consistent with operator==: equal routes have to give equal hashes, so a field added
// to a payload may enter the hash only if equality compares it too.
template <>
struct std::hash<Vantrel::HomeNavigationRoute> {
    std::size_t operator()(const Vantrel::HomeNavigationRoute& route) const noexcept
    {
        return Vantrel::hashValue(route);
    }
};
