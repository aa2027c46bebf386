#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one movie-database image of a movie or a collection. Identified
/// by its optional `id`; compares every field.
///
/// Strict: "kind" and "filePath" are required; nothing else is checked beyond its JSON type
/// (empty texts, zero sizes and negative numbers stay as sent). The language code travels
/// under "iso6391", which is also what the snake-case key rule makes of "iso_639_1" and
/// "iso639_1".
struct MovieImage {
    using Date = VantrelNetwork::Date;

    MovieImage(std::optional<boost::uuids::uuid> id, std::string kind, std::string filePath,
               std::optional<std::string> iso639_1, std::optional<std::int64_t> width,
               std::optional<std::int64_t> height, std::optional<double> voteAverage,
               std::optional<std::int64_t> voteCount, std::optional<double> aspectRatio, std::optional<Date> createdAt)
        : id(id), kind(std::move(kind)), filePath(std::move(filePath)), iso639_1(std::move(iso639_1)), width(width),
          height(height), voteAverage(voteAverage), voteCount(voteCount), aspectRatio(aspectRatio),
          createdAt(createdAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    /// "poster", "backdrop", … as the server names it.
    std::string kind;
    /// Relative to the movie database's image base.
    std::string filePath;
    std::optional<std::string> iso639_1;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    /// Width divided by height.
    std::optional<double> aspectRatio;
    std::optional<Date> createdAt;

    static MovieImage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieImage&, const MovieImage&) = default;
};

} // namespace Vantrel
