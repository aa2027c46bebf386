#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of one movie related to a movie. Identified by its optional `id`;
/// compares every field. "relatedTmdbID", "relation" and "locale" are required;
/// `releaseDate` is text, kept as it arrived and never parsed.
struct MovieRelated {
    MovieRelated(std::optional<boost::uuids::uuid> id, std::int64_t relatedTmdbID, std::string relation,
                 std::string locale, std::optional<std::string> title, std::optional<std::string> originalTitle,
                 std::optional<std::string> releaseDate, std::optional<std::string> posterPath,
                 std::optional<double> voteAverage, std::optional<std::int64_t> voteCount,
                 std::optional<double> popularity)
        : id(id), relatedTmdbID(relatedTmdbID), relation(std::move(relation)), locale(std::move(locale)),
          title(std::move(title)), originalTitle(std::move(originalTitle)), releaseDate(std::move(releaseDate)),
          posterPath(std::move(posterPath)), voteAverage(voteAverage), voteCount(voteCount), popularity(popularity)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t relatedTmdbID;
    /// The server's label, carried as sent.
    std::string relation;
    std::string locale;
    std::optional<std::string> title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> releaseDate;
    std::optional<std::string> posterPath;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;

    static MovieRelated decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieRelated&, const MovieRelated&) = default;
};

} // namespace Vantrel
