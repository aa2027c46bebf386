#pragma once

// The movie database's movie-detail response, the blocks of it the show-detail response reuses,
// the text and date rules they share, and the mapping to `TMDBMovieDetail`. Everything is parsed
// with the plain decoder: keys are matched exactly as the movie database writes them, a block
// that is present must be complete, and a value of the wrong type fails the whole response.

#include "client/domain/entities/movie/TMDBMovieDetail.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The value trimmed of Unicode white space and line breaks; blank or absent gives absent.
std::optional<std::string> nonEmpty(const std::optional<std::string>& value);

/// The primary subtag of a language or locale text in lower case: only "-" separates, so
/// "pt-BR" gives "pt" and "pt_BR" gives "pt_br". Blank or absent gives absent.
std::optional<std::string> normalizedLanguageCode(const std::optional<std::string>& locale);

/// The release regions to try for a locale: its two-letter region (upper-cased) when it has
/// one, then "US", without repeats.
std::vector<std::string> orderedPreferredRegionCodes(const std::optional<std::string>& locale);

/// An internet date-time with or without fractional seconds; anything else (a bare date,
/// blanks) gives absent.
std::optional<VantrelNetwork::Date> tmdbDateTime(const std::optional<std::string>& value);

struct TMDBGenre {
    std::string name;
    static TMDBGenre decode(const VantrelNetwork::JsonReader& reader);
};

/// The genres' names in response order, empty and repeated names kept.
std::vector<std::string> genreNames(const std::vector<TMDBGenre>& genres);

struct TMDBMovieCastMember {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> originalName;
    std::optional<std::int64_t> gender;
    std::optional<std::string> profilePath;
    std::optional<std::string> character;
    std::optional<std::int64_t> order;
    std::string creditID;

    Person person() const;
    MoviePublicCredit publicCredit() const;
    static TMDBMovieCastMember decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieCrewMember {
    std::int64_t id = 0;
    std::string name;
    std::optional<std::string> originalName;
    std::optional<std::int64_t> gender;
    std::optional<std::string> profilePath;
    std::optional<std::string> department;
    std::optional<std::string> job;
    std::string creditID;

    Person person() const;
    MoviePublicCredit publicCredit() const;
    static TMDBMovieCrewMember decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieCreditsBlock {
    std::vector<TMDBMovieCastMember> cast;
    std::vector<TMDBMovieCrewMember> crew;

    /// Every cast member, then every crew member, in response order; each carries its person.
    std::vector<MoviePublicCredit> items() const;
    static TMDBMovieCreditsBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBVideoResponse {
    std::optional<std::string> site;
    std::optional<std::string> key;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<bool> official;
    std::optional<std::string> publishedAt;
    std::optional<std::string> iso6391;
    std::optional<std::string> iso31661;
    std::optional<std::int64_t> size;

    VideoItem videoItem() const;
    static TMDBVideoResponse decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBVideosBlock {
    std::vector<TMDBVideoResponse> results;

    /// Every video in response order, unfiltered.
    std::vector<VideoItem> items() const;
    static TMDBVideosBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBImageAsset {
    std::optional<std::string> filePath;
    std::optional<std::string> iso6391;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> width;

    static TMDBImageAsset decode(const VantrelNetwork::JsonReader& reader);
};

/// True when `lhs` ranks before `rhs`: higher vote, then wider, then smaller path (absent
/// values count as 0 and ""). A strict weak order: the votes are finite because the JSON reader
/// refuses numbers out of the double range.
bool compareTMDBImageAssets(const TMDBImageAsset& lhs, const TMDBImageAsset& rhs);

struct TMDBMovieImagesBlock {
    std::vector<TMDBImageAsset> logos;

    /// The best logo of the locale's language, else of English, else without a language, else
    /// of any; a best logo without a path hands over to the next step.
    std::optional<std::string> preferredLogoPath(const std::optional<std::string>& locale) const;
    static TMDBMovieImagesBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieReleaseDate {
    std::optional<std::string> certification;
    std::optional<std::string> releaseDate;
    /// The movie database's release type; 4 is the digital release.
    std::optional<std::int64_t> type;

    std::optional<std::string> normalizedCertification() const;
    /// The trimmed date cut to its first 10 characters ("2023-05-12T00:00:00.000Z" gives
    /// "2023-05-12").
    std::optional<std::string> normalizedReleaseDate() const;
    static TMDBMovieReleaseDate decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieReleaseDateRegion {
    std::string iso3166_1;
    std::vector<TMDBMovieReleaseDate> releaseDates;
    static TMDBMovieReleaseDateRegion decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieReleaseDatesBlock {
    std::vector<TMDBMovieReleaseDateRegion> results;

    /// The first certification of the locale's regions (only the first region with each code
    /// is consulted), else the first of any region in response order.
    std::optional<std::string> certification(const std::optional<std::string>& preferredLocale) const;
    /// The earliest digital (type 4) date of the locale's regions, else the earliest of all.
    std::optional<std::string> digitalReleaseDate(const std::optional<std::string>& preferredLocale) const;
    static TMDBMovieReleaseDatesBlock decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBExternalIDs {
    std::optional<std::string> imdbID;
    std::optional<std::string> facebookID;
    std::optional<std::string> instagramID;
    std::optional<std::string> twitterID;
    static TMDBExternalIDs decode(const VantrelNetwork::JsonReader& reader);
};

struct TMDBMovieDetailResponse {
    std::int64_t id = 0;
    std::string title;
    std::optional<std::string> originalTitle;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    std::optional<std::string> imdbID;
    std::optional<std::string> status;
    std::optional<std::string> releaseDate;
    std::optional<std::int64_t> runtime;
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<double> popularity;
    std::vector<TMDBGenre> genres;
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<TMDBMovieCreditsBlock> credits;
    std::optional<TMDBVideosBlock> videos;
    std::optional<TMDBMovieImagesBlock> images;
    std::optional<TMDBMovieReleaseDatesBlock> releaseDates;

    /// The domain detail; the locale picks the release region and the logo. Never fails.
    TMDBMovieDetail detail(const std::optional<std::string>& preferredLocale) const;
    static TMDBMovieDetailResponse decode(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel
