/*
 * Maps a show's credits and its related shows to and from JSON. ShowPublicCredit is a wrapper that
 * nests a credit and a person under separate keys, while ShowRelated stands apart from both and is
 * a flat record. Each decode gathers its values in locals and builds the object in one constructor
 * call at the end, and each encode must use the same keys as its decode.
 */
#include "client/domain/entities/show/ShowCredit.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// Cast and crew credits take the same path: isCast does not select which keys are read. A credit
// with isCast true and a "job" therefore keeps both values.
ShowCredit ShowCredit::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    const auto personID = decodeOptionalUUID(reader, "personID");
    const auto isCast = reader.decode<bool>("isCast");
    auto character = reader.decodeIfPresent<std::string>("character");
    // Kept as a generic JSON value, so the shape of its content is not examined here.
    auto rolesJSON = reader.decodeIfPresent<AnyCodable>("rolesJSON");
    const auto order = reader.decodeIfPresent<std::int64_t>("order");
    auto department = reader.decodeIfPresent<std::string>("department");
    auto job = reader.decodeIfPresent<std::string>("job");
    auto jobsJSON = reader.decodeIfPresent<AnyCodable>("jobsJSON");
    auto creditID = reader.decode<std::string>("creditID");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    // The first three arguments are all optional UUIDs, and department and job are both optional
    // strings. The compiler will not notice if two of them change places.
    return ShowCredit(id, showID, personID, isCast, std::move(character), std::move(rolesJSON), order,
                      std::move(department), std::move(job), std::move(jobsJSON), std::move(creditID), createdAt);
}

void ShowCredit::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    encodeOptionalUUID(writer, "personID", personID);
    // Written for crew credits too, as false; decode has no default for a missing flag.
    writer.encode("isCast", isCast);
    writer.encodeIfPresent("character", character);
    writer.encodeIfPresent("rolesJSON", rolesJSON);
    writer.encodeIfPresent("order", order);
    writer.encodeIfPresent("department", department);
    writer.encodeIfPresent("job", job);
    writer.encodeIfPresent("jobsJSON", jobsJSON);
    writer.encode("creditID", creditID);
    writer.encodeIfPresent("createdAt", createdAt);
}

// The credit's fields are read from the nested "credit" object, not from beside "person". A flat
// credit without that key fails here.
ShowPublicCredit ShowPublicCredit::decode(const JsonReader& reader)
{
    auto credit = reader.decode<ShowCredit>("credit");
    auto person = reader.decodeIfPresent<Person>("person");
    return ShowPublicCredit(std::move(credit), std::move(person));
}

void ShowPublicCredit::encode(JsonWriter& writer) const
{
    writer.encode("credit", credit);
    writer.encodeIfPresent("person", person);
}

// Unlike a credit, this record can be compared, so a field added to it also takes part in the
// defaulted equality.
ShowRelated ShowRelated::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    // The related show is named by this number; showID is a separate, optional UUID.
    const auto relatedTmdbID = reader.decode<std::int64_t>("relatedTmdbID");
    auto relation = reader.decode<std::string>("relation");
    auto locale = reader.decode<std::string>("locale");
    auto title = reader.decodeIfPresent<std::string>("title");
    auto originalTitle = reader.decodeIfPresent<std::string>("originalTitle");
    auto firstAirDate = reader.decodeIfPresent<std::string>("firstAirDate");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    auto backdropPath = reader.decodeIfPresent<std::string>("backdropPath");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    const auto popularity = reader.decodeIfPresent<double>("popularity");
    // Five optional strings follow each other from title to backdropPath, so their order has to be
    // checked by hand against the constructor.
    return ShowRelated(id, showID, relatedTmdbID, std::move(relation), std::move(locale), std::move(title),
                       std::move(originalTitle), std::move(firstAirDate), std::move(posterPath),
                       std::move(backdropPath), voteAverage, voteCount, popularity);
}

void ShowRelated::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    // These three keys are the ones decode insists on, so they are written unconditionally, even
    // when a string is empty.
    writer.encode("relatedTmdbID", relatedTmdbID);
    writer.encode("relation", relation);
    writer.encode("locale", locale);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("originalTitle", originalTitle);
    writer.encodeIfPresent("firstAirDate", firstAirDate);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("popularity", popularity);
}

} // namespace Vantrel
