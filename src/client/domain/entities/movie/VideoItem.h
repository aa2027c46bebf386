#pragma once

#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel {

/// One video attached to a title, as a rule a trailer: where it is hosted, what it is, when it
/// was published, and, for trailers the server streams itself, the server's playback metadata.
///
/// Every field is optional. Decoding is strict except for `publishedAt`, which is read in
/// several forms and left absent when none fits.
struct VideoItem {
    using Date = VantrelNetwork::Date;

    VideoItem(std::optional<std::string> site, std::optional<std::string> key, std::optional<std::string> type,
              std::optional<std::string> name, std::optional<bool> official, std::optional<Date> publishedAt,
              std::optional<std::string> iso639_1, std::optional<std::string> iso3166_1,
              std::optional<std::int64_t> size, std::optional<TrailerPlaybackMetadata> playback)
        : site(std::move(site)), key(std::move(key)), type(std::move(type)), name(std::move(name)), official(official),
          publishedAt(publishedAt), iso639_1(std::move(iso639_1)), iso3166_1(std::move(iso3166_1)), size(size),
          playback(std::move(playback))
    {
    }

    std::optional<std::string> site;
    std::optional<std::string> key;
    std::optional<std::string> type;
    std::optional<std::string> name;
    std::optional<bool> official;
    std::optional<Date> publishedAt;
    /// Under the key "iso6391": what the snake-case key rule makes of "iso_639_1".
    std::optional<std::string> iso639_1;
    /// Under the key "iso31661".
    std::optional<std::string> iso3166_1;
    std::optional<std::int64_t> size;
    std::optional<TrailerPlaybackMetadata> playback;

    static VideoItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const VideoItem&, const VideoItem&) = default;

private:
    /// The decoder's date rule, then a JSON number of seconds since 1970, then trimmed text as
    /// seconds or as an ISO 8601 date-time with or without fractional seconds. Never fails.
    static std::optional<Date> decodePublishedAt(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::VideoItem> {
    std::size_t operator()(const Vantrel::VideoItem& value) const noexcept;
};
