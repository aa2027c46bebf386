#pragma once

#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <cstddef>
#include <string>

namespace Vantrel {

/// A trailer the server holds itself, in one locale, standing for the video-site entry named by
/// `site` and `key`. Titles and seasons carry lists of them; the trailer selection merges them
/// into a title's videos by site, key and locale. No identity.
struct LocalTrailerPlayback {
    LocalTrailerPlayback(std::string site, std::string key, std::string locale, TrailerPlaybackMetadata playback)
        : site(std::move(site)), key(std::move(key)), locale(std::move(locale)), playback(std::move(playback))
    {
    }

    std::string site;
    std::string key;
    std::string locale;
    TrailerPlaybackMetadata playback;

    /// All four keys are required.
    static LocalTrailerPlayback decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const LocalTrailerPlayback&, const LocalTrailerPlayback&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::LocalTrailerPlayback> {
    std::size_t operator()(const Vantrel::LocalTrailerPlayback& value) const noexcept;
};
