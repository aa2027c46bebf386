/*
 * Gives a detail page's navigation target as one value that can be compared and hashed, so it can
 * serve as a key in unordered containers. Equality goes through the variant, so both the kind of
 * target and its fields must match. The hash reads the same fields, which keeps equal routes on
 * equal hashes.
 */
#pragma once

// Where a detail page sends the user: another title or a person.

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <variant>

namespace Vantrel {

struct DetailNavigationRoute {
    struct Person {
        std::int64_t tmdbPersonID;
        friend bool operator==(const Person&, const Person&) = default;
    };
    struct Movie {
        boost::uuids::uuid id;
        bool isInWatchlist;
        friend bool operator==(const Movie&, const Movie&) = default;
    };
    struct Show {
        boost::uuids::uuid id;
        bool isInWatchlist;
        friend bool operator==(const Show&, const Show&) = default;
    };
    struct TMDBMovie {
        std::int64_t tmdbID;
        friend bool operator==(const TMDBMovie&, const TMDBMovie&) = default;
    };
    struct TMDBShow {
        std::int64_t tmdbID;
        friend bool operator==(const TMDBShow&, const TMDBShow&) = default;
    };

    // Movie and Show have the same fields, as do TMDBMovie and TMDBShow, so only the alternative
    // held here tells them apart. Its position also enters the hash.
    std::variant<Person, Movie, Show, TMDBMovie, TMDBShow> value;

    friend bool operator==(const DetailNavigationRoute&, const DetailNavigationRoute&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::DetailNavigationRoute> {
    std::size_t operator()(const Vantrel::DetailNavigationRoute& route) const noexcept
    {
        const std::size_t payload = std::visit(
            [](const auto& target) -> std::size_t {
                using Target = std::decay_t<decltype(target)>;
                if constexpr (std::is_same_v<Target, Vantrel::DetailNavigationRoute::Person>) {
                    return std::hash<std::int64_t>()(target.tmdbPersonID);
                } else if constexpr (std::is_same_v<Target, Vantrel::DetailNavigationRoute::Movie> ||
                                     std::is_same_v<Target, Vantrel::DetailNavigationRoute::Show>) {
                    // Doubling frees the lowest bit for the watchlist flag: an id hash of 10 gives
                    // 20 or 21.
                    return boost::uuids::hash_value(target.id) * 2 + (target.isInWatchlist ? 1 : 0);
                } else {
                    return std::hash<std::int64_t>()(target.tmdbID);
                }
            },
            route.value);
        // The index separates kinds with the same payload: for 5, TMDBMovie (index 3) gives 158
        // and TMDBShow (index 4) gives 159.
        return payload * 31 + route.value.index();
    }
};
