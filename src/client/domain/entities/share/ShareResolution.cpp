/*
 * Maps the share endpoints' two answers, and the media type they carry, to and from JSON. Both
 * records read and write the media type through the coding specialisation at the end, which relies
 * on the pair of text conversions at the top. Those two conversions must stay inverse to each
 * other for a record to survive a round trip.
 */
#include "client/domain/entities/share/ShareResolution.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

// Every value other than movie is written as "show", so a new enumerator needs its own case here
// and in the reverse lookup.
std::string_view rawValue(ShareMediaType type) noexcept { return type == ShareMediaType::movie ? "movie" : "show"; }

std::optional<ShareMediaType> shareMediaType(std::string_view rawValue) noexcept
{
    if (rawValue == "movie") {
        return ShareMediaType::movie;
    }
    if (rawValue == "show") {
        return ShareMediaType::show;
    }
    return std::nullopt;
}

ShareResolution ShareResolution::decode(const JsonReader& reader)
{
    ShareResolution resolution;
    resolution.mediaType = reader.decode<ShareMediaType>("mediaType");
    resolution.tmdbID = reader.decode<std::int64_t>("tmdbID");
    resolution.inLibrary = reader.decode<bool>("inLibrary");
    // The one optional key of this record; the plain decode calls around it are for required keys.
    resolution.libraryItemID = CatalogCoding::decodeOptionalUUID(reader, "libraryItemID");
    resolution.url = reader.decode<std::string>("url");
    return resolution;
}

void ShareResolution::encode(JsonWriter& writer) const
{
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
    writer.encode("inLibrary", inLibrary);
    CatalogCoding::encodeOptionalUUID(writer, "libraryItemID", libraryItemID);
    writer.encode("url", url);
}

SharePagePreparation SharePagePreparation::decode(const JsonReader& reader)
{
    SharePagePreparation preparation;
    preparation.url = reader.decode<std::string>("url");
    preparation.mediaType = reader.decode<ShareMediaType>("mediaType");
    preparation.tmdbID = reader.decode<std::int64_t>("tmdbID");
    return preparation;
}

void SharePagePreparation::encode(JsonWriter& writer) const
{
    writer.encode("url", url);
    writer.encode("mediaType", mediaType);
    writer.encode("tmdbID", tmdbID);
}

} // namespace Vantrel

Vantrel::ShareMediaType VantrelNetwork::JsonCoding<Vantrel::ShareMediaType>::decode(const JsonReader& reader)
{
    const std::string text = reader.readString();
    if (const auto type = Vantrel::shareMediaType(text)) {
        return *type;
    }
    // No return follows, so this function depends on the call never coming back. The message
    // carries the rejected text, for example "Movie", which fails because the match is
    // case-sensitive.
    reader.failDataCorrupted("Cannot initialize ShareMediaType from invalid String value " + text);
}

void VantrelNetwork::JsonCoding<Vantrel::ShareMediaType>::encode(JsonWriter& writer, Vantrel::ShareMediaType value)
{
    writer.writeString(Vantrel::rawValue(value));
}
