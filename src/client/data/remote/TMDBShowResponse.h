#pragma once

// The movie database's show-detail response and its mapping to `TMDBShowDetail`. It reuses the
// movie response's genres, images, videos and external ids and its text rules; cast and crew
// members are read exactly as the movie's are.

#include "client/data/remote/TMDBMovieResponse.h"
#include "client/domain/entities/show/TMDBShowDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

struct TMDBTVEpisodeSummary {
    std::optional<std::string> airDate;
    static TMDBTVEpisodeSummary decode(const VantrelNetwork::JsonReader& reader);
};

/// Show members carry the same keys as movie members; only their domain credit differs.
using TMDBShowCastMember = TMDBMovieCastMember;
using TMDBShowCrewMember = TMDBMovieCrewMember;

ShowPublicCredit showPublicCredit(const TMDBShowCastMember& member);
ShowPublicCredit showPublicCredit(const TMDBShowCrewMember& member);

struct TMDBShowCreditsBlock {
    std::vector<TMDBShowCastMember> cast;
    std::vector<TMDBShowCrewMember> crew;

    /// Every cast member, then every crew member, in response order; each carries its person.
    std::vector<ShowPublicCredit> items() const;
    static TMDBShowCreditsBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBShowContentRating {
    std::optional<std::string> iso3166_1;
    std::optional<std::string> rating;

    std::optional<std::string> normalizedRating() const { return nonEmpty(rating); }
    static TMDBShowContentRating decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBShowContentRatingsBlock {
    std::vector<TMDBShowContentRating> results;

    /// The first usable rating of the locale's regions in order (every entry of a region is
    /// tried), else the first usable rating of any entry.
    std::optional<std::string> certification(const std::optional<std::string>& preferredLocale) const;
    static TMDBShowContentRatingsBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBShowDetailResponse {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> originalName;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    std::optional<std::string> status;
    std::optional<std::string> firstAirDate;
    std::optional<std::string> lastAirDate;
    std::optional<TMDBTVEpisodeSummary> nextEpisodeToAir;
    std::optional<std::int64_t> numberOfSeasons;
    std::optional<std::int64_t> numberOfEpisodes;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;
    std::vector<TMDBGenre> genres;
    std::optional<TMDBMovieImagesBlock> images;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<TMDBShowCreditsBlock> credits;
    std::optional<TMDBVideosBlock> videos;
    std::optional<TMDBExternalIDs> externalIDs;
    std::optional<TMDBShowContentRatingsBlock> contentRatings;

    /// The domain detail; the locale picks the certification and the logo. Never fails.
    TMDBShowDetail detail(const std::optional<std::string>& preferredLocale) const;
    static TMDBShowDetailResponse decode(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel
