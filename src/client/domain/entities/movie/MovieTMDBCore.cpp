/*
 * Converts one movie record between JSON and `MovieTMDBCore`. Decoding reads each key into a local
 * of its own, then passes all the locals to the constructor in a single positional call; encoding
 * writes the same keys back from the fields. The two directions share no table of keys, so a key
 * renamed in one has to be renamed in the other, or the value is lost on a round trip.
 */
#include "client/domain/entities/movie/MovieTMDBCore.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// Returns a complete record or none: the object is built only after the last read, so a read that
// fails leaves nothing half filled. The reads are separate statements and run from top to bottom,
// so with several bad values the topmost one decides the error.
MovieTMDBCore MovieTMDBCore::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto tmdbID = reader.decode<std::int64_t>("tmdbID");
    // Strings and JSON values are plain `auto` because they are moved into the constructor below;
    // a `const` local would still compile there but be copied.
    auto imdbID = reader.decodeIfPresent<std::string>("imdbID");
    auto originalLanguage = reader.decodeIfPresent<std::string>("originalLanguage");
    const auto runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    const auto budget = reader.decodeIfPresent<std::int64_t>("budget");
    const auto revenue = reader.decodeIfPresent<std::int64_t>("revenue");
    auto status = reader.decodeIfPresent<std::string>("status");
    const auto releaseDate = reader.decodeIfPresent<Date>("releaseDate");
    const auto popularity = reader.decodeIfPresent<double>("popularity");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    const auto adult = reader.decodeIfPresent<bool>("adult");
    auto belongsToCollectionJSON = reader.decodeIfPresent<AnyCodable>("belongsToCollectionJSON");
    auto productionCompaniesJSON = reader.decodeIfPresent<AnyCodable>("productionCompaniesJSON");
    auto productionCountriesJSON = reader.decodeIfPresent<AnyCodable>("productionCountriesJSON");
    auto spokenLanguagesJSON = reader.decodeIfPresent<AnyCodable>("spokenLanguagesJSON");
    auto genresJSON = reader.decodeIfPresent<AnyCodable>("genresJSON");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    // Arguments match by position alone. `runtime`, `budget` and `revenue` share one type, as do
    // the five JSON values and the three closing strings, so a swapped pair compiles and silently
    // mixes up fields. The backdrop path comes before the poster path here.
    return MovieTMDBCore(id, tmdbID, std::move(imdbID), std::move(originalLanguage), runtime, budget, revenue,
                         std::move(status), releaseDate, popularity, voteAverage, voteCount, adult,
                         std::move(belongsToCollectionJSON), std::move(productionCompaniesJSON),
                         std::move(productionCountriesJSON), std::move(spokenLanguagesJSON), std::move(genresJSON),
                         std::move(homepage), std::move(backdropPath), std::move(posterPath), createdAt, updatedAt);
}

void MovieTMDBCore::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    // Written without a condition because `decode` refuses a record that lacks it.
    writer.encode("tmdbID", tmdbID);
    writer.encodeIfPresent("imdbID", imdbID);
    writer.encodeIfPresent("originalLanguage", originalLanguage);
    writer.encodeIfPresent("runtime", runtime);
    writer.encodeIfPresent("budget", budget);
    writer.encodeIfPresent("revenue", revenue);
    writer.encodeIfPresent("status", status);
    writer.encodeIfPresent("releaseDate", releaseDate);
    writer.encodeIfPresent("popularity", popularity);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("adult", adult);
    // A null read for one of these five became an absent field, so its key is dropped here:
    // {"tmdbID": 5, "genresJSON": null} is written back as {"tmdbID": 5}.
    writer.encodeIfPresent("belongsToCollectionJSON", belongsToCollectionJSON);
    writer.encodeIfPresent("productionCompaniesJSON", productionCompaniesJSON);
    writer.encodeIfPresent("productionCountriesJSON", productionCountriesJSON);
    writer.encodeIfPresent("spokenLanguagesJSON", spokenLanguagesJSON);
    writer.encodeIfPresent("genresJSON", genresJSON);
    writer.encodeIfPresent("homepage", homepage);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
