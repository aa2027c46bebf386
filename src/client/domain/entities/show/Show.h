#pragma once

#include "client/domain/entities/show/ShowEpisodePublic.h"
#include "client/domain/entities/show/ShowPublicTMDB.h"
#include "client/domain/entities/show/ShowSeasonPublic.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One library show as its detail page receives it: the show, its movie-database mirror, its
/// seasons and all its playable episodes. Identified by its optional `id`; not comparable.
///
/// Strict: "title", "seasons" and "episodes" are required (an empty array is fine, a missing or
/// null one fails the show), and one failing season, episode or mirror fails the whole show.
/// The show's own "hlsRoot" is optional although each episode's is required. Nothing ties the
/// episodes to the seasons: an episode may name a season that is not listed.
struct Show {
    using Date = VantrelNetwork::Date;

    Show(std::optional<boost::uuids::uuid> id, std::string title, std::optional<std::int64_t> tmdbID,
         std::optional<std::string> hlsRoot, std::optional<std::string> hlsDirectory, std::optional<Date> createdAt,
         std::optional<Date> updatedAt, std::optional<ShowPublicTMDB> tmdb, std::vector<ShowSeasonPublic> seasons,
         std::vector<ShowEpisodePublic> episodes)
        : id(id), title(std::move(title)), tmdbID(tmdbID), hlsRoot(std::move(hlsRoot)),
          hlsDirectory(std::move(hlsDirectory)), createdAt(createdAt), updatedAt(updatedAt), tmdb(std::move(tmdb)),
          seasons(std::move(seasons)), episodes(std::move(episodes))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string title;
    std::optional<std::int64_t> tmdbID;
    /// Server paths, kept as text.
    std::optional<std::string> hlsRoot;
    std::optional<std::string> hlsDirectory;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::optional<ShowPublicTMDB> tmdb;
    std::vector<ShowSeasonPublic> seasons;
    std::vector<ShowEpisodePublic> episodes;

    static Show decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
