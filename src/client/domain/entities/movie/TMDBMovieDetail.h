/*
 * Holds one movie's descriptive data as a plain value: texts, figures, artwork paths, credits and
 * videos in a single flat structure. It is filled in one go, either by the constructor or by
 * decode, and encode and equality work on the same public fields. Nothing guards those fields
 * against later changes, so a holder that needs a stable value should keep it const.
 */
#pragma once

#include "client/domain/entities/movie/MovieCredit.h"
#include "client/domain/entities/movie/VideoItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The flat, display-ready movie-database description of a movie, also of titles not in the
/// library. Its identity is `tmdbID`. Strict: "tmdbID", "title", "genres", "credits" and
/// "videos" are required (the lists may be empty).
struct TMDBMovieDetail {
    // Takes its arguments by value and moves them into the fields, so a caller that passes
    // temporaries or moved strings pays for no deep copy. Long runs of parameters share one type,
    // such as originalTitle to releaseDate, and the compiler cannot notice two of them swapped.
    // Nothing is validated here.
    TMDBMovieDetail(std::int64_t tmdbID, std::string title, std::optional<std::string> originalTitle,
                    std::optional<std::string> overview, std::optional<std::string> tagline,
                    std::optional<std::string> homepage, std::optional<std::string> imdbID,
                    std::optional<std::string> status, std::optional<std::string> releaseDate,
                    std::optional<std::string> digitalReleaseDate, std::optional<std::string> certification,
                    std::optional<std::int64_t> runtime, std::optional<double> voteAverage,
                    std::optional<std::int64_t> voteCount, std::optional<double> popularity,
                    std::vector<std::string> genres, std::optional<std::string> logoPath,
                    std::optional<std::string> posterPath, std::optional<std::string> backdropPath,
                    std::vector<MoviePublicCredit> credits, std::vector<VideoItem> videos)
        : tmdbID(tmdbID), title(std::move(title)), originalTitle(std::move(originalTitle)),
          overview(std::move(overview)), tagline(std::move(tagline)), homepage(std::move(homepage)),
          imdbID(std::move(imdbID)), status(std::move(status)), releaseDate(std::move(releaseDate)),
          digitalReleaseDate(std::move(digitalReleaseDate)), certification(std::move(certification)),
          runtime(runtime), voteAverage(voteAverage), voteCount(voteCount), popularity(popularity),
          genres(std::move(genres)), logoPath(std::move(logoPath)), posterPath(std::move(posterPath)),
          backdropPath(std::move(backdropPath)), credits(std::move(credits)), videos(std::move(videos))
    {
    }

    // Follows tmdbID if that field is reassigned, since no second copy is kept.
    std::int64_t id() const noexcept { return tmdbID; }

    std::int64_t tmdbID;
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    // Text rather than a number, as IMDb identifiers carry a letter prefix such as "tt".
    std::optional<std::string> imdbID;
    std::optional<std::string> status;
    /// Release dates as text, not parsed.
    std::optional<std::string> releaseDate;
    std::optional<std::string> digitalReleaseDate;
    std::optional<std::string> certification;
    /// Minutes.
    std::optional<std::int64_t> runtime;
    // An absent figure differs from zero: an empty voteAverage means none was given, while 0.0 is
    // a value, and the two compare unequal.
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;
    std::vector<std::string> genres;
    std::optional<std::string> logoPath;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::vector<MoviePublicCredit> credits;
    std::vector<VideoItem> videos;

    static TMDBMovieDetail decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    // Compares all fields, not just the identity, so two details with the same tmdbID are unequal
    // if, say, their voteCount differs. List order counts too.
    friend bool operator==(const TMDBMovieDetail&, const TMDBMovieDetail&) = default;
};

} // namespace Vantrel
