#pragma once

// The movie database's people search and its mapping to person hits of the catalogue search.

#include "client/domain/entities/movie/SearchResult.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct TMDBPersonKnownFor {
    std::optional<std::string> title;
    std::optional<std::string> name;
    static TMDBPersonKnownFor decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBPersonSearchItem {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> knownForDepartment;
    std::optional<std::string> profilePath;
    std::vector<TMDBPersonKnownFor> knownFor;

    /// The titles the person is known for, "A, B, C" in response order; absent when none.
    std::optional<std::string> knownForSummary() const;
    /// A person hit; absent when the name is blank.
    std::optional<SearchResult> searchResult() const;
    static TMDBPersonSearchItem decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBPersonSearchResponse {
    std::vector<TMDBPersonSearchItem> results;

    /// The usable items as person hits, in response order.
    std::vector<SearchResult> searchResults() const;
    static TMDBPersonSearchResponse decode(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel
