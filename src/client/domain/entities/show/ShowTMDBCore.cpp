/*
 * Converts a show's main movie-database record and its per-locale texts between JSON and structs.
 * The two types are independent of each other but follow one pattern: decode reads each key into a
 * local, then passes them all by position to the constructor, and encode writes the fields back
 * under the same keys. Values whose inner shape is not modelled travel as AnyCodable, so they pass
 * through without this code looking inside them.
 */
#include "client/domain/entities/show/ShowTMDBCore.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// No field is touched until the final return, so a failing read anywhere in the list yields no
// record at all. Adding a field means changing the member, the constructor, this method and encode
// together.
ShowTMDBCore ShowTMDBCore::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    // Plain decode gives a bare integer, not an optional, so every constructed record has a
    // tmdbID, whereas id and showID may both be absent.
    const auto tmdbID = reader.decode<std::int64_t>("tmdbID");
    auto originalName = reader.decodeIfPresent<std::string>("originalName");
    auto originalLanguage = reader.decodeIfPresent<std::string>("originalLanguage");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    auto status = reader.decodeIfPresent<std::string>("status");
    auto type = reader.decodeIfPresent<std::string>("type");
    const auto inProduction = reader.decodeIfPresent<bool>("inProduction");
    // Read as strings, unlike createdAt and updatedAt below, which go through the Date type. Text
    // in an unusual date form is therefore kept here as it came.
    auto firstAirDate = reader.decodeIfPresent<std::string>("firstAirDate");
    auto lastAirDate = reader.decodeIfPresent<std::string>("lastAirDate");
    const auto numberOfSeasons = reader.decodeIfPresent<std::int64_t>("numberOfSeasons");
    const auto numberOfEpisodes = reader.decodeIfPresent<std::int64_t>("numberOfEpisodes");
    // The "JSON" suffix belongs to the key itself: a list sent under "genres" would not be found
    // by the read of "genresJSON". AnyCodable fixes no shape, so an array, an object or a single
    // number is accepted alike.
    auto episodeRunTimeJSON = reader.decodeIfPresent<AnyCodable>("episodeRunTimeJSON");
    auto languagesJSON = reader.decodeIfPresent<AnyCodable>("languagesJSON");
    auto originCountryJSON = reader.decodeIfPresent<AnyCodable>("originCountryJSON");
    auto genresJSON = reader.decodeIfPresent<AnyCodable>("genresJSON");
    auto createdByJSON = reader.decodeIfPresent<AnyCodable>("createdByJSON");
    auto networksJSON = reader.decodeIfPresent<AnyCodable>("networksJSON");
    auto productionCompaniesJSON = reader.decodeIfPresent<AnyCodable>("productionCompaniesJSON");
    auto productionCountriesJSON = reader.decodeIfPresent<AnyCodable>("productionCountriesJSON");
    // The two scores are read as double because they can hold fractions, while voteCount is a
    // whole number: an average of 8.4 from 1200 votes needs both types.
    const auto popularity = reader.decodeIfPresent<double>("popularity");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    // These two belong with the free-form values above but sit after the image paths, in line with
    // their place in the constructor.
    auto nextEpisodeJSON = reader.decodeIfPresent<AnyCodable>("nextEpisodeJSON");
    auto lastEpisodeJSON = reader.decodeIfPresent<AnyCodable>("lastEpisodeJSON");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    // The eight consecutive AnyCodable arguments share one type, as do the two air dates, the two
    // counts and the two timestamps, so the compiler cannot notice a swap within such a run. Keep
    // this order equal to the constructor's parameter list when inserting a field.
    return ShowTMDBCore(id, showID, tmdbID, std::move(originalName), std::move(originalLanguage), std::move(overview),
                        std::move(homepage), std::move(status), std::move(type), inProduction, std::move(firstAirDate),
                        std::move(lastAirDate), numberOfSeasons, numberOfEpisodes, std::move(episodeRunTimeJSON),
                        std::move(languagesJSON), std::move(originCountryJSON), std::move(genresJSON),
                        std::move(createdByJSON), std::move(networksJSON), std::move(productionCompaniesJSON),
                        std::move(productionCountriesJSON), popularity, voteAverage, voteCount, std::move(posterPath),
                        std::move(backdropPath), std::move(nextEpisodeJSON), std::move(lastEpisodeJSON), createdAt,
                        updatedAt);
}

void ShowTMDBCore::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    // Written without a presence test because the member is not optional; decode needs this key to
    // read the record back.
    writer.encode("tmdbID", tmdbID);
    writer.encodeIfPresent("originalName", originalName);
    writer.encodeIfPresent("originalLanguage", originalLanguage);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("homepage", homepage);
    writer.encodeIfPresent("status", status);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("inProduction", inProduction);
    writer.encodeIfPresent("firstAirDate", firstAirDate);
    writer.encodeIfPresent("lastAirDate", lastAirDate);
    writer.encodeIfPresent("numberOfSeasons", numberOfSeasons);
    writer.encodeIfPresent("numberOfEpisodes", numberOfEpisodes);
    // An absent value leaves its key out rather than writing null. Decode treats a missing key and
    // a null alike, so the record reads back the same either way.
    writer.encodeIfPresent("episodeRunTimeJSON", episodeRunTimeJSON);
    writer.encodeIfPresent("languagesJSON", languagesJSON);
    writer.encodeIfPresent("originCountryJSON", originCountryJSON);
    writer.encodeIfPresent("genresJSON", genresJSON);
    writer.encodeIfPresent("createdByJSON", createdByJSON);
    writer.encodeIfPresent("networksJSON", networksJSON);
    writer.encodeIfPresent("productionCompaniesJSON", productionCompaniesJSON);
    writer.encodeIfPresent("productionCountriesJSON", productionCountriesJSON);
    writer.encodeIfPresent("popularity", popularity);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("nextEpisodeJSON", nextEpisodeJSON);
    writer.encodeIfPresent("lastEpisodeJSON", lastEpisodeJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

// Works like the core record's decode, with "locale" as the required key. A locale that carries
// nothing else still decodes, leaving title, overview and the other fields absent for the reader
// to handle.
ShowLocale ShowLocale::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    auto locale = reader.decode<std::string>("locale");
    auto title = reader.decodeIfPresent<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto tagline = reader.decodeIfPresent<std::string>("tagline");
    auto homepage = reader.decodeIfPresent<std::string>("homepage");
    // Kept as raw JSON values separate from the plain texts above; nothing here copies a title or
    // overview out of translationJSON when the plain field is absent.
    auto genresLocalizedJSON = reader.decodeIfPresent<AnyCodable>("genresLocalizedJSON");
    auto translationJSON = reader.decodeIfPresent<AnyCodable>("translationJSON");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    // The four optional texts follow one another with the same type, so title, overview, tagline
    // and homepage must keep exactly this order.
    return ShowLocale(id, showID, std::move(locale), std::move(title), std::move(overview), std::move(tagline),
                      std::move(homepage), std::move(genresLocalizedJSON), std::move(translationJSON), createdAt,
                      updatedAt);
}

// Uses the key names of decode and skips absent fields, so a locale holding only "en-US" and a
// title is written with just those two keys, provided that both ids are absent and
// encodeOptionalUUID omits them.
void ShowLocale::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    writer.encode("locale", locale);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("tagline", tagline);
    writer.encodeIfPresent("homepage", homepage);
    writer.encodeIfPresent("genresLocalizedJSON", genresLocalizedJSON);
    writer.encodeIfPresent("translationJSON", translationJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
