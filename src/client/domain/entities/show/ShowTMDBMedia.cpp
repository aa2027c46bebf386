/*
 * Turns three kinds of show record (an image, a video and a set of external identifiers) into JSON
 * and back. Each decode reads its keys into locals and builds the record in one constructor call
 * at the end, so a failed read leaves no half-filled record. Each encode writes the same keys from
 * the fields, which makes the two functions of a pair one contract: a key renamed in one must be
 * renamed in the other. The functions share no state.
 */
#include "client/domain/entities/show/ShowTMDBMedia.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

ShowImage ShowImage::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    // With both required keys missing, the read of "kind" fails first and "filePath" is never
    // reached.
    auto kind = reader.decode<std::string>("kind");
    auto filePath = reader.decode<std::string>("filePath");
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    const auto width = reader.decodeIfPresent<std::int64_t>("width");
    const auto height = reader.decodeIfPresent<std::int64_t>("height");
    const auto voteAverage = reader.decodeIfPresent<double>("voteAverage");
    const auto voteCount = reader.decodeIfPresent<std::int64_t>("voteCount");
    const auto aspectRatio = reader.decodeIfPresent<double>("aspectRatio");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    // Arguments go by position, and width, height and voteCount share one type, so swapped
    // neighbours would still compile. The string locals are not const because moving from a const
    // string would copy it.
    return ShowImage(id, showID, std::move(kind), std::move(filePath), std::move(iso639_1), width, height, voteAverage,
                     voteCount, aspectRatio, createdAt);
}

void ShowImage::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    writer.encode("kind", kind);
    writer.encode("filePath", filePath);
    writer.encodeIfPresent("iso6391", iso639_1);
    // An empty optional leaves its key out: an image with width 500 and no height writes
    // "width":500 and no "height", which decode reads back as an empty optional.
    writer.encodeIfPresent("width", width);
    writer.encodeIfPresent("height", height);
    writer.encodeIfPresent("voteAverage", voteAverage);
    writer.encodeIfPresent("voteCount", voteCount);
    writer.encodeIfPresent("aspectRatio", aspectRatio);
    writer.encodeIfPresent("createdAt", createdAt);
}

ShowVideo ShowVideo::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    auto locale = reader.decode<std::string>("locale");
    auto site = reader.decodeIfPresent<std::string>("site");
    auto key = reader.decodeIfPresent<std::string>("key");
    auto type = reader.decodeIfPresent<std::string>("type");
    auto name = reader.decodeIfPresent<std::string>("name");
    const auto official = reader.decodeIfPresent<bool>("official");
    auto publishedAt = reader.decodeIfPresent<std::string>("publishedAt");
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    // "iso_3166_1" loses its underscores as "iso_639_1" does and becomes "iso31661".
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    const auto size = reader.decodeIfPresent<std::int64_t>("size");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    // The four optional strings site, key, type and name sit side by side here; keep them in the
    // constructor's order, since the compiler cannot tell them apart.
    return ShowVideo(id, showID, std::move(locale), std::move(site), std::move(key), std::move(type), std::move(name),
                     official, std::move(publishedAt), std::move(iso639_1), std::move(iso3166_1), size, createdAt);
}

void ShowVideo::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    // Written unconditionally because decode rejects a video without it.
    writer.encode("locale", locale);
    writer.encodeIfPresent("site", site);
    writer.encodeIfPresent("key", key);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("name", name);
    // Three states survive the round trip: true, false and not stated.
    writer.encodeIfPresent("official", official);
    writer.encodeIfPresent("publishedAt", publishedAt);
    writer.encodeIfPresent("iso6391", iso639_1);
    writer.encodeIfPresent("iso31661", iso3166_1);
    writer.encodeIfPresent("size", size);
    writer.encodeIfPresent("createdAt", createdAt);
}

ShowExternalIDs ShowExternalIDs::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    auto imdbID = reader.decodeIfPresent<std::string>("imdbID");
    auto wikidataID = reader.decodeIfPresent<std::string>("wikidataID");
    auto facebookID = reader.decodeIfPresent<std::string>("facebookID");
    auto instagramID = reader.decodeIfPresent<std::string>("instagramID");
    auto twitterID = reader.decodeIfPresent<std::string>("twitterID");
    // All five identifiers have the same type, so a new one must take the same place here and in
    // the constructor.
    return ShowExternalIDs(id, showID, std::move(imdbID), std::move(wikidataID), std::move(facebookID),
                           std::move(instagramID), std::move(twitterID));
}

void ShowExternalIDs::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("imdbID", imdbID);
    writer.encodeIfPresent("wikidataID", wikidataID);
    writer.encodeIfPresent("facebookID", facebookID);
    writer.encodeIfPresent("instagramID", instagramID);
    writer.encodeIfPresent("twitterID", twitterID);
}

} // namespace Vantrel
