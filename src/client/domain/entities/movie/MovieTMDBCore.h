#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// The server's stored copy of a movie's main movie-database record. Identified by its
/// optional `id`; not comparable.
///
/// Strict: only "tmdbID" is required; a present value of the wrong JSON type fails the record
/// (a fraction in an integer, a number where a boolean is expected). `releaseDate` is a date by
/// the decoder's date rule. The five `…JSON` fields keep whatever JSON the server passed on;
/// null leaves them absent.
struct MovieTMDBCore {
    using Date = VantrelNetwork::Date;

    MovieTMDBCore(std::optional<boost::uuids::uuid> id, std::int64_t tmdbID, std::optional<std::string> imdbID,
                  std::optional<std::string> originalLanguage, std::optional<std::int64_t> runtime,
                  std::optional<std::int64_t> budget, std::optional<std::int64_t> revenue,
                  std::optional<std::string> status, std::optional<Date> releaseDate, std::optional<double> popularity,
                  std::optional<double> voteAverage, std::optional<std::int64_t> voteCount, std::optional<bool> adult,
                  std::optional<AnyCodable> belongsToCollectionJSON, std::optional<AnyCodable> productionCompaniesJSON,
                  std::optional<AnyCodable> productionCountriesJSON, std::optional<AnyCodable> spokenLanguagesJSON,
                  std::optional<AnyCodable> genresJSON, std::optional<std::string> homepage,
                  std::optional<std::string> backdropPath, std::optional<std::string> posterPath,
                  std::optional<Date> createdAt, std::optional<Date> updatedAt)
        : id(id), tmdbID(tmdbID), imdbID(std::move(imdbID)), originalLanguage(std::move(originalLanguage)),
          runtime(runtime), budget(budget), revenue(revenue), status(std::move(status)), releaseDate(releaseDate),
          popularity(popularity), voteAverage(voteAverage), voteCount(voteCount), adult(adult),
          belongsToCollectionJSON(std::move(belongsToCollectionJSON)),
          productionCompaniesJSON(std::move(productionCompaniesJSON)),
          productionCountriesJSON(std::move(productionCountriesJSON)),
          spokenLanguagesJSON(std::move(spokenLanguagesJSON)), genresJSON(std::move(genresJSON)),
          homepage(std::move(homepage)), backdropPath(std::move(backdropPath)), posterPath(std::move(posterPath)),
          createdAt(createdAt), updatedAt(updatedAt)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::int64_t tmdbID;
    std::optional<std::string> imdbID;
    std::optional<std::string> originalLanguage;
    /// Minutes.
    std::optional<std::int64_t> runtime;
    /// Money amounts as the movie database gives them.
    std::optional<std::int64_t> budget;
    std::optional<std::int64_t> revenue;
    /// "Released", …
    std::optional<std::string> status;
    std::optional<Date> releaseDate;
    std::optional<double> popularity;
    /// On a scale to 10.
    std::optional<double> voteAverage;
    std::optional<std::int64_t> voteCount;
    std::optional<bool> adult;
    std::optional<AnyCodable> belongsToCollectionJSON;
    std::optional<AnyCodable> productionCompaniesJSON;
    std::optional<AnyCodable> productionCountriesJSON;
    std::optional<AnyCodable> spokenLanguagesJSON;
    std::optional<AnyCodable> genresJSON;
    std::optional<std::string> homepage;
    /// Relative to the movie database's image base.
    std::optional<std::string> backdropPath;
    std::optional<std::string> posterPath;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;

    static MovieTMDBCore decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
