/*
 * Reads and writes a locally held trailer as JSON and hashes it for use in unordered containers.
 * The nested playback data is coded by its own type under the "playback" key, so a failure there
 * fails the whole trailer.
 */
#include "client/domain/entities/playback/LocalTrailerPlayback.h"

#include "client/domain/entities/ValueHasher.h"
#include "network/coding/JsonCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

LocalTrailerPlayback LocalTrailerPlayback::decode(const JsonReader& reader)
{
    auto site = reader.decode<std::string>("site");
    auto key = reader.decode<std::string>("key");
    auto locale = reader.decode<std::string>("locale");
    auto playback = reader.decode<TrailerPlaybackMetadata>("playback");
    return LocalTrailerPlayback(std::move(site), std::move(key), std::move(locale), std::move(playback));
}

void LocalTrailerPlayback::encode(JsonWriter& writer) const
{
    writer.encode("site", site);
    writer.encode("key", key);
    writer.encode("locale", locale);
    writer.encode("playback", playback);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::LocalTrailerPlayback>::operator()(const Vantrel::LocalTrailerPlayback& value) const noexcept
{
    // Covers the same four fields that operator== compares. A field taken out of the comparison
    // must leave this chain too, or equal trailers could hash differently.
    return Vantrel::ValueHasher().add(value.site).add(value.key).add(value.locale).add(value.playback).value();
}
