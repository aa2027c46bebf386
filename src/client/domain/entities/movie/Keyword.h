#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// A movie-database keyword of a movie or a show. Identified by its optional `id`, which is
/// strict: text that is not a UUID fails the keyword.
struct Keyword {
    Keyword(std::optional<boost::uuids::uuid> id, std::int64_t tmdbKeywordID, std::string name)
        : id(id), tmdbKeywordID(tmdbKeywordID), name(std::move(name))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t tmdbKeywordID;
    std::string name;

    static Keyword decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const Keyword&, const Keyword&) = default;
};

} // namespace Vantrel
