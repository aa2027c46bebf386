#pragma once

// Where a search result leads: a library title, a person or a title known only to the movie
// database.

#include <boost/uuid/uuid.hpp>

#include <cstdint>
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
