#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of a show's main movie-database record. Identified by its optional
/// `id`; not comparable.
///
/// Strict: only "tmdbID" is required, and only under that exact key (the snake-case "tmdb_id"
/// becomes "tmdbId" and fails the record); a present value of the wrong JSON type fails it. The
/// air dates are text, never parsed. The ten `…JSON` fields keep whatever JSON the server
/// passed on; null leaves them absent.
struct ShowTMDBCore {
    using Date = VantrelNetwork::Date;

    ShowTMDBCore(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID, std::int64_t tmdbID,
                 std::optional<std::string> originalName, std::optional<std::string> originalLanguage,
                 std::optional<std::string> overview, std::optional<std::string> homepage,
                 std::optional<std::string> status, std::optional<std::string> type, std::optional<bool> inProduction,
                 std::optional<std::string> firstAirDate, std::optional<std::string> lastAirDate,
                 std::optional<std::int64_t> numberOfSeasons, std::optional<std::int64_t> numberOfEpisodes,
                 std::optional<AnyCodable> episodeRunTimeJSON, std::optional<AnyCodable> languagesJSON,
                 std::optional<AnyCodable> originCountryJSON, std::optional<AnyCodable> genresJSON,
                 std::optional<AnyCodable> createdByJSON, std::optional<AnyCodable> networksJSON,
                 std::optional<AnyCodable> productionCompaniesJSON, std::optional<AnyCodable> productionCountriesJSON,
                 std::optional<double> popularity, std::optional<double> voteAverage,
                 std::optional<std::int64_t> voteCount, std::optional<std::string> posterPath,
                 std::optional<std::string> backdropPath, std::optional<AnyCodable> nextEpisodeJSON,
                 std::optional<AnyCodable> lastEpisodeJSON, std::optional<Date> createdAt,
                 std::optional<Date> updatedAt)
        : id(id), showID(showID), tmdbID(tmdbID), originalName(std::move(originalName)),
          originalLanguage(std::move(originalLanguage)), overview(std::move(overview)), homepage(std::move(homepage)),
          status(std::move(status)), type(std::move(type)), inProduction(inProduction),
          firstAirDate(std::move(firstAirDate)), lastAirDate(std::move(lastAirDate)), numberOfSeasons(numberOfSeasons),
          numberOfEpisodes(numberOfEpisodes), episodeRunTimeJSON(std::move(episodeRunTimeJSON)),
          languagesJSON(std::move(languagesJSON)), originCountryJSON(std::move(originCountryJSON)),
          genresJSON(std::move(genresJSON)), createdByJSON(std::move(createdByJSON)),
          networksJSON(std::move(networksJSON)), productionCompaniesJSON(std::move(productionCompaniesJSON)),
          productionCountriesJSON(std::move(productionCountriesJSON)), popularity(popularity),
          voteAverage(voteAverage), voteCount(voteCount), posterPath(std::move(posterPath)),
          backdropPath(std::move(backdropPath)), nextEpisodeJSON(std::move(nextEpisodeJSON)),
          lastEpisodeJSON(std::move(lastEpisodeJSON)), createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::int64_t tmdbID;
    std::optional<std::string> originalName;
    std::optional<std::string> originalLanguage;
    std::optional<std::string> overview;
    std::optional<std::string> homepage;
    /// "Returning Series", "Ended", … as the movie database words it.
    std::optional<std::string> status;
    /// "Scripted", "Miniseries", …
    std::optional<std::string> type;
    std::optional<bool> inProduction;
    std::optional<std::string> firstAirDate;
    std::optional<std::string> lastAirDate;
    std::optional<std::int64_t> numberOfSeasons;
    std::optional<std::int64_t> numberOfEpisodes;
    std::optional<AnyCodable> episodeRunTimeJSON;
    std::optional<AnyCodable> languagesJSON;
    std::optional<AnyCodable> originCountryJSON;
    std::optional<AnyCodable> genresJSON;
    std::optional<AnyCodable> createdByJSON;
    std::optional<AnyCodable> networksJSON;
    std::optional<AnyCodable> productionCompaniesJSON;
    std::optional<AnyCodable> productionCountriesJSON;
    std::optional<double> popularity;
    /// On a scale to 10.
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    /// Relative to the movie database's image base.
    std::optional<std::string> posterPath;
    std::optional<std::string> backdropPath;
    std::optional<AnyCodable> nextEpisodeJSON;
    std::optional<AnyCodable> lastEpisodeJSON;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static ShowTMDBCore decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

/// A show's texts in one locale. Identified by its optional `id`; not comparable. "locale" is
/// required; the two `…JSON` fields keep any JSON value, null leaving them absent.
struct ShowLocale {
    using Date = VantrelNetwork::Date;

    ShowLocale(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID, std::string locale,
               std::optional<std::string> title, std::optional<std::string> overview,
               std::optional<std::string> tagline, std::optional<std::string> homepage,
               std::optional<AnyCodable> genresLocalizedJSON, std::optional<AnyCodable> translationJSON,
               std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : id(id), showID(showID), locale(std::move(locale)), title(std::move(title)), overview(std::move(overview)),
          tagline(std::move(tagline)), homepage(std::move(homepage)),
          genresLocalizedJSON(std::move(genresLocalizedJSON)), translationJSON(std::move(translationJSON)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    /// "en-US", …; readers match it against the user's locale.
    std::string locale;
    std::optional<std::string> title;
    std::optional<std::string> overview;
    std::optional<std::string> tagline;
    std::optional<std::string> homepage;
    std::optional<AnyCodable> genresLocalizedJSON;
    std::optional<AnyCodable> translationJSON;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static ShowLocale decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
