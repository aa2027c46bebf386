/*
 * Holds a show's description as a plain value that owns its texts and lists. The constructor takes
 * every field at once, and the static decode ends in that constructor, while encode reads the
 * fields without changing them. The fields are public and can be changed after construction, with
 * no check that they agree with one another.
 */
#pragma once

#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/show/ShowCredit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The movie-database description of a show, also of shows not in the library. Its identity is
/// `tmdbID`. Strict: "tmdbID", "title", "genres", "credits" and "videos" are required (the lists
/// may be empty). Air dates are text as delivered, never parsed. Not comparable: credits have
/// no equality.
struct TMDBShowDetail {
    // Declaring this constructor leaves the type without a default one, so a record cannot start
    // out empty and be filled in later. Texts and lists come by value and are moved into place: a
    // caller passing a temporary or a moved object avoids a deep copy. In each initialiser the
    // inner name is the parameter, not the field of the same name.
    TMDBShowDetail(std::int64_t tmdbID, std::string title, std::optional<std::string> originalTitle,
                   std::optional<std::string> overview, std::optional<std::string> tagline,
                   std::optional<std::string> homepage, std::optional<std::string> imdbID,
                   std::optional<std::string> status, std::optional<std::string> firstAirDate,
                   std::optional<std::string> lastAirDate, std::optional<std::string> nextEpisodeReleaseDate,
                   std::optional<std::string> certification, std::optional<std::int64_t> numberOfSeasons,
                   std::optional<std::int64_t> numberOfEpisodes, std::optional<double> voteAverage,
                   std::optional<std::int64_t> voteCount, std::optional<double> popularity,
                   std::vector<std::string> genres, std::optional<std::string> logoPath,
                   std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
                   std::vector<ShowPublicCredit> credits, std::vector<VideoItem> videos)
        : tmdbID(tmdbID), title(std::move(title)), originalTitle(std::move(originalTitle)),
          overview(std::move(overview)), tagline(std::move(tagline)), homepage(std::move(homepage)),
          imdbID(std::move(imdbID)), status(std::move(status)), firstAirDate(std::move(firstAirDate)),
          lastAirDate(std::move(lastAirDate)), nextEpisodeReleaseDate(std::move(nextEpisodeReleaseDate)),
          certification(std::move(certification)), numberOfSeasons(numberOfSeasons),
          numberOfEpisodes(numberOfEpisodes), voteAverage(voteAverage), voteCount(voteCount),
          popularity(popularity), genres(std::move(genres)), logoPath(std::move(logoPath)),
          posterPath(std::move(posterPath)), backdropPath(std::move(backdropPath)), credits(std::move(credits)),
          videos(std::move(videos))
    {
    }

    // Computed from tmdbID on each call rather than stored, so the two cannot drift apart when the
    // field is assigned.
    std::int64_t id() const noexcept { return tmdbID; }

    std::int64_t tmdbID;
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    std::optional<std::string> imdbID;
    std::optional<std::string> status;
    std::optional<std::string> firstAirDate;
    std::optional<std::string> lastAirDate;
    std::optional<std::string> nextEpisodeReleaseDate;
    std::optional<std::string> certification;
    // An empty count means the source gave none, which is different from a count of 0.
    std::optional<std::int64_t> numberOfSeasons;
    std::optional<std::int64_t> numberOfEpisodes;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;
    // Not optional, so an empty list is the only way to say there are no genres; the same goes for
    // credits and videos.
    std::vector<std::string> genres;
    std::optional<std::string> logoPath;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::vector<ShowPublicCredit> credits;
    std::vector<VideoItem> videos;

    // Static because it creates the record, and the type has no empty state to decode into.
    static TMDBShowDetail decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
