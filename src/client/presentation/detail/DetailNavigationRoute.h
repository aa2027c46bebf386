#pragma once

// Where a detail page sends the user: another title or a person.

#include <boost/uuid/uuid.hpp>

#include <cstdint>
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

    std::variant<Person, Movie, Show, TMDBMovie, TMDBShow> value;

    friend bool operator==(const DetailNavigationRoute&, const DetailNavigationRoute&) = default;
};

} // namespace Vantrel
