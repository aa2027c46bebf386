/*
 * Reads one filmography entry from several key spellings, settles its media type and writes it
 * back under one fixed set of keys. The record decoder and the strict decoder of the bare media
 * type share one text lookup but treat an unknown text differently: the first infers a type from
 * the other keys, the second fails.
 */
#include "client/domain/entities/movie/PersonCreditReference.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/movie/LenientDecoding.h"

namespace Vantrel {

using namespace LenientDecoding;

// Everything but `movie` maps to "show", so a new enumerator would need its own case here and in
// `mediaTypeOfRawValue`.
std::string_view rawValue(PersonCreditMediaType type) noexcept
{
    return type == PersonCreditMediaType::movie ? "movie" : "show";
}

namespace {

// The match is exact and case-sensitive: "Movie" gives nothing. The empty result leaves it to the
// caller to infer a type or to fail.
std::optional<PersonCreditMediaType> mediaTypeOfRawValue(std::string_view text) noexcept
{
    if (text == "movie") {
        return PersonCreditMediaType::movie;
    }
    if (text == "show") {
        return PersonCreditMediaType::show;
    }
    return std::nullopt;
}

} // namespace

PersonCreditReference PersonCreditReference::decode(const JsonReader& reader)
{
    requireObject(reader);
    // Noted separately because `title` also accepts "name", and once it is read its source key
    // can't be told.
    const bool hasName = decodeString(reader, {"name", "original_name"}).has_value();
    const std::optional<std::string> mediaTypeText = decodeString(reader, {"mediaType", "media_type"});
    std::optional<PersonCreditMediaType> mediaType;
    if (mediaTypeText) {
        mediaType = mediaTypeOfRawValue(*mediaTypeText);
    }
    const auto resourceID = decodeOptionalUUID(reader, {"resourceID", "resourceId", "resource_id"});
    const auto isAvailableInLibrary = decodeBool(reader, {"isAvailableInLibrary", "is_available_in_library"});
    auto title = decodeRequiredString(reader, {"title", "name"}, "title");
    auto id = decodeRequiredStringLike(reader, {"id", "creditID", "credit_id"}, "id");
    // For {"media_type": "tv", "id": 1399, "name": "X"}, "id" supplies both `id` "1399" and
    // `tmdbID` 1399, "X" becomes the title, and since "tv" is unknown the name makes it a `show`.
    const auto tmdbID = decodeRequiredInt(reader, {"tmdbID", "tmdbId", "tmdb_id", "id"}, "tmdbID");
    auto originalTitle = decodeString(reader, {"originalTitle", "original_title", "originalName", "original_name"});
    auto overview = decodeString(reader, {"overview"});
    auto role = decodeString(reader, {"role", "character", "job"});
    auto posterPath = decodeString(reader, {"posterPath", "poster_path"});
    auto backdropPath = decodeString(reader, {"backdropPath", "backdrop_path"});
    auto releaseDate = decodeString(reader, {"releaseDate", "release_date", "firstAirDate", "first_air_date"});
    auto voteAverage = decodeDouble(reader, {"voteAverage", "vote_average"});
    auto voteCount = decodeInt(reader, {"voteCount", "vote_count"});
    // `isAvailableInLibrary` is passed on still optional, so the constructor can derive a missing
    // flag from `resourceID`.
    return PersonCreditReference(
        std::move(id), mediaType.value_or(hasName ? PersonCreditMediaType::show : PersonCreditMediaType::movie),
        tmdbID, resourceID, isAvailableInLibrary, std::move(title), std::move(originalTitle), std::move(overview),
        std::move(role), std::move(posterPath), std::move(backdropPath), std::move(releaseDate), voteAverage,
        voteCount);
}

void PersonCreditReference::encode(VantrelNetwork::JsonWriter& writer) const
{
    writer.encode("id", id);
    // Must be written: a show's name goes out under "title", so without this key the record would
    // read back as a `movie`.
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
    CatalogCoding::encodeOptionalUUID(writer, "resourceID", resourceID);
    writer.encode("isAvailableInLibrary", isAvailableInLibrary);
    writer.encode("title", title);
    writer.encodeIfPresent("originalTitle", originalTitle);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("role", role);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("backdropPath", backdropPath);
    writer.encodeIfPresent("releaseDate", releaseDate);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
}

} // namespace Vantrel

Vantrel::PersonCreditMediaType
VantrelNetwork::JsonCoding<Vantrel::PersonCreditMediaType>::decode(const JsonReader& reader)
{
    const std::string text = reader.readString();
    if (const auto type = Vantrel::mediaTypeOfRawValue(text)) {
        return *type;
    }
    // Has to leave by throwing, as no value is returned after it.
    reader.failDataCorrupted("Cannot initialize PersonCreditMediaType from invalid String value " + text);
}

void VantrelNetwork::JsonCoding<Vantrel::PersonCreditMediaType>::encode(JsonWriter& writer,
                                                                       Vantrel::PersonCreditMediaType value)
{
    writer.writeString(Vantrel::rawValue(value));
}
