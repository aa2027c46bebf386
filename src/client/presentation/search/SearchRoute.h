/*
 * Defines a comparable, hashable destination for a search result. The variant's alternative says
 * which kind of target it is, and the struct inside holds that target's id: a UUID for library
 * titles, a 64-bit integer for people and movie database titles. The defaulted equality and the
 * std::hash specialisation both take the alternative and the id into account, so a route can serve
 * as a key.
 */
#pragma once

// Where a search result leads: a library title, a person or a title known only to the movie
// database.

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_hash.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <variant>

namespace Vantrel {

struct SearchRoute {
    struct Movie {
        boost::uuids::uuid id;
        friend bool operator==(const Movie&, const Movie&) = default;
    };
    struct Show {
        boost::uuids::uuid id;
        friend bool operator==(const Show&, const Show&) = default;
    };
    struct Person {
        std::int64_t id;
        friend bool operator==(const Person&, const Person&) = default;
    };
    struct TMDBMovie {
        std::int64_t id;
        friend bool operator==(const TMDBMovie&, const TMDBMovie&) = default;
    };
    struct TMDBShow {
        std::int64_t id;
        friend bool operator==(const TMDBShow&, const TMDBShow&) = default;
    };

    std::variant<Movie, Show, Person, TMDBMovie, TMDBShow> value;

    friend bool operator==(const SearchRoute&, const SearchRoute&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::SearchRoute> {
    std::size_t operator()(const Vantrel::SearchRoute& route) const noexcept
    {
        const std::size_t payload = std::visit(
            [](const auto& target) -> std::size_t {
                using Id = std::decay_t<decltype(target.id)>;
                if constexpr (std::is_same_v<Id, boost::uuids::uuid>) {
                    return boost::hash<boost::uuids::uuid>()(target.id);
                } else {
                    return std::hash<Id>()(target.id);
                }
            },
            route.value);
        // The index keeps targets of different kinds with equal ids apart: Person 7 and TMDBMovie
        // 7 share one payload hash h, yet give h * 31 + 2 and h * 31 + 3.
        return payload * 31 + route.value.index();
    }
};
