/*
 * Decodes and encodes a video attached to a title, and hashes it for use in unordered containers.
 * Decoding reads the fields one by one and hands publishedAt to decodePublishedAt, which tries one
 * date form after another; the other fields go straight through the reader. Encoding uses the same
 * keys, and the hash covers the same fields as equality.
 */
#include "client/domain/entities/movie/VideoItem.h"

#include "client/domain/entities/ValueHasher.h"
#include "network/coding/CodingError.h"
#include "network/coding/DateFormats.h"
#include "network/coding/JsonCoding.h"
#include "network/support/Text.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

VideoItem VideoItem::decode(const JsonReader& reader)
{
    auto site = reader.decodeIfPresent<std::string>("site");
    auto key = reader.decodeIfPresent<std::string>("key");
    auto type = reader.decodeIfPresent<std::string>("type");
    auto name = reader.decodeIfPresent<std::string>("name");
    auto official = reader.decodeIfPresent<bool>("official");
    auto publishedAt = decodePublishedAt(reader);
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    auto size = reader.decodeIfPresent<std::int64_t>("size");
    auto playback = reader.decodeIfPresent<TrailerPlaybackMetadata>("playback");
    return VideoItem(std::move(site), std::move(key), std::move(type), std::move(name), official, publishedAt,
                     std::move(iso639_1), std::move(iso3166_1), size, std::move(playback));
}

std::optional<VideoItem::Date> VideoItem::decodePublishedAt(const JsonReader& reader)
{
    namespace detail = VantrelNetwork::detail;
    if (!reader.contains("publishedAt")) {
        return std::nullopt;
    }
    const JsonReader value = reader.nested("publishedAt");
    // An explicit null is settled here, before the attempts below, and means the same as a missing
    // key.
    if (value.isNull()) {
        return std::nullopt;
    }
    // Only decoding errors are swallowed; any other exception leaves the function.
    try {
        return value.readDate();
    } catch (const VantrelNetwork::DecodingError&) {
        // Not a date by the decoder's own rule: try the forms below.
    }
    switch (value.kind()) {
    case JsonReader::Kind::number:
        try {
            return detail::dateFromSeconds(value.readDouble());
        } catch (const VantrelNetwork::DecodingError&) {
            return std::nullopt; // beyond a double
        }
    case JsonReader::Kind::string: {
        // Kept in a named local because trimmed is a view into it and must not outlive it.
        const std::string text = value.readString();
        const std::string_view trimmed = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text);
        if (trimmed.empty()) {
            return std::nullopt;
        }
        // Numbers are tried before date forms, so "1700000000" becomes 2023-11-14 22:13:20 UTC.
        if (const std::optional<double> seconds = VantrelNetwork::Text::parseDouble(trimmed)) {
            return detail::dateFromSeconds(*seconds);
        }
        // The flag selects the form with fractional seconds, as in "2024-05-01T12:00:00.5Z"; the
        // second call takes the form without them. If that fails too, the date is absent.
        if (auto date = detail::parseInternetDateTime(trimmed, true)) {
            return date;
        }
        return detail::parseInternetDateTime(trimmed, false);
    }
    // Booleans, arrays and objects leave the date absent instead of failing the whole video.
    default:
        return std::nullopt;
    }
}

void VideoItem::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("site", site);
    writer.encodeIfPresent("key", key);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("official", official);
    // Written in the writer's own date form, whichever form it was read from.
    writer.encodeIfPresent("publishedAt", publishedAt);
    writer.encodeIfPresent("iso6391", iso639_1);
    writer.encodeIfPresent("iso31661", iso3166_1);
    writer.encodeIfPresent("size", size);
    writer.encodeIfPresent("playback", playback);
}

} // namespace Vantrel

// Equal videos must hash alike, so add only fields that equality also compares. Leaving a new
// field out would merely cause more collisions.
std::size_t std::hash<Vantrel::VideoItem>::operator()(const Vantrel::VideoItem& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.site)
        .add(value.key)
        .add(value.type)
        .add(value.name)
        .add(value.official)
        .add(value.publishedAt)
        .add(value.iso639_1)
        .add(value.iso3166_1)
        .add(value.size)
        .add(value.playback)
        .value();
}
