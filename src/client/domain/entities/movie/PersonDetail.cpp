/*
 * Reads a person's page from flat or nested JSON and flattens it into `PersonDetail`. The nested
 * external-ids object is looked up once at the start, and each of the four external identifiers is
 * then resolved through one helper that tries the top level before that object. Encoding writes
 * only flat keys, which the helper finds first when the record is read again.
 */
#include "client/domain/entities/movie/PersonDetail.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/movie/LenientDecoding.h"

namespace Vantrel {

using namespace LenientDecoding;

namespace {

/// The top-level keys first; only when they give nothing, the external-ids object's keys.
std::optional<std::string> externalIdentifier(const JsonReader& reader, const std::optional<JsonReader>& externalIDs,
                                              Keys topLevel, Keys nested)
{
    // A key list counts as one step: all top-level spellings are tried before any nested one. With
    // "imdb_id": "nm1" at the top and "nm2" in the nested object, the result is "nm1".
    if (auto value = decodeString(reader, topLevel)) {
        return value;
    }
    // A missing object is normal, not an error; the identifier is then simply absent.
    if (externalIDs) {
        return decodeString(*externalIDs, nested);
    }
    return std::nullopt;
}

} // namespace

PersonDetail PersonDetail::decode(const JsonReader& reader)
{
    requireObject(reader);
    // Kept in an optional so that the four lookups below can share it whether or not the record
    // has such an object.
    const std::optional<JsonReader> externalIDs =
        decodeNestedContainer(reader, {"external_ids", "externalIDs", "externalIds"});
    auto id = decodeOptionalUUID(reader, {"id"});
    const auto tmdbPersonID = decodeRequiredInt(reader, {"tmdbPersonID", "tmdbID", "id"}, "tmdbPersonID");
    auto name = decodeRequiredString(reader, {"name"}, "name");
    auto originalName = decodeString(reader, {"originalName", "original_name"});
    auto biography = decodeString(reader, {"biography"});
    auto birthday = decodeString(reader, {"birthday"});
    auto deathday = decodeString(reader, {"deathday"});
    auto placeOfBirth = decodeString(reader, {"placeOfBirth", "place_of_birth"});
    auto knownForDepartment = decodeString(reader, {"knownForDepartment", "known_for_department"});
    auto profilePath = decodeString(reader, {"profilePath", "profile_path"});
    auto homepage = decodeString(reader, {"homepage"});
    // The first list holds the top-level spellings, the second the nested ones, which start with
    // the snake-case form. Both have the same type, so swapping them compiles and only changes
    // which spelling is preferred.
    auto imdbID =
        externalIdentifier(reader, externalIDs, {"imdbID", "imdbId", "imdb_id"}, {"imdb_id", "imdbID", "imdbId"});
    auto facebookID = externalIdentifier(reader, externalIDs, {"facebookID", "facebookId", "facebook_id"},
                                         {"facebook_id", "facebookID", "facebookId"});
    auto instagramID = externalIdentifier(reader, externalIDs, {"instagramID", "instagramId", "instagram_id"},
                                          {"instagram_id", "instagramID", "instagramId"});
    auto twitterID = externalIdentifier(reader, externalIDs, {"twitterID", "twitterId", "twitter_id"},
                                        {"twitter_id", "twitterID", "twitterId"});
    auto gender = decodeInt(reader, {"gender"});
    auto popularity = decodeDouble(reader, {"popularity"});
    // Still optional at this point; the constructor call below turns a missing list into an empty
    // one, so the two can't be told apart afterwards.
    auto aliases = decodeStringArray(reader, {"aliases", "alsoKnownAs", "also_known_as"});
    auto createdAt = decodeDate(reader, {"createdAt", "created_at"});
    auto updatedAt = decodeDate(reader, {"updatedAt", "updated_at"});
    // Twelve optional strings in a row, from `originalName` to `twitterID`, are matched by
    // position only. Add a field at the same place here and in the constructor.
    return PersonDetail(id, tmdbPersonID, std::move(name), std::move(originalName), std::move(biography),
                        std::move(birthday), std::move(deathday), std::move(placeOfBirth),
                        std::move(knownForDepartment), std::move(profilePath), std::move(homepage), std::move(imdbID),
                        std::move(facebookID), std::move(instagramID), std::move(twitterID), gender, popularity,
                        aliases ? std::move(*aliases) : std::vector<std::string>(), createdAt, updatedAt);
}

void PersonDetail::encode(VantrelNetwork::JsonWriter& writer) const
{
    CatalogCoding::encodeOptionalUUID(writer, "id", id);
    writer.encode("tmdbPersonID", tmdbPersonID);
    writer.encode("name", name);
    writer.encodeIfPresent("originalName", originalName);
    writer.encodeIfPresent("biography", biography);
    writer.encodeIfPresent("birthday", birthday);
    writer.encodeIfPresent("deathday", deathday);
    writer.encodeIfPresent("placeOfBirth", placeOfBirth);
    writer.encodeIfPresent("knownForDepartment", knownForDepartment);
    writer.encodeIfPresent("profilePath", profilePath);
    writer.encodeIfPresent("homepage", homepage);
    writer.encodeIfPresent("imdbID", imdbID);
    writer.encodeIfPresent("facebookID", facebookID);
    writer.encodeIfPresent("instagramID", instagramID);
    writer.encodeIfPresent("twitterID", twitterID);
    writer.encodeIfPresent("gender", gender);
    writer.encodeIfPresent("popularity", popularity);
    // Written even when empty, unlike the optionals around it. A record that came without aliases
    // therefore gains an empty list, which decodes to the same value.
    writer.encode("aliases", aliases);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
