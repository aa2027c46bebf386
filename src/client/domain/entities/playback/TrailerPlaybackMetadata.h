#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// One video rendition of a trailer the server streams itself. Identified by its optional
/// `id`; the three flags are three-valued (absent means unknown).
struct TrailerVideoVariant {
    TrailerVideoVariant(std::optional<boost::uuids::uuid> id, std::string name, std::string details,
                        std::optional<bool> hasDolbyVision, std::optional<bool> hasHDR, std::optional<bool> isIMAX)
        : id(id), name(std::move(name)), details(std::move(details)), hasDolbyVision(hasDolbyVision), hasHDR(hasHDR),
          isIMAX(isIMAX)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string name;
    std::string details;
    std::optional<bool> hasDolbyVision;
    std::optional<bool> hasHDR;
    std::optional<bool> isIMAX;

    static TrailerVideoVariant decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TrailerVideoVariant&, const TrailerVideoVariant&) = default;
};

/// One audio rendition of a server trailer. `channels` is text ("5.1"), never a number.
struct TrailerAudioTrack {
    TrailerAudioTrack(std::optional<boost::uuids::uuid> id, std::string identifier, std::string details,
                      std::optional<std::string> language, std::optional<std::string> channels,
                      std::optional<bool> hasAtmos)
        : id(id), identifier(std::move(identifier)), details(std::move(details)), language(std::move(language)),
          channels(std::move(channels)), hasAtmos(hasAtmos)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string identifier;
    std::string details;
    std::optional<std::string> language;
    std::optional<std::string> channels;
    std::optional<bool> hasAtmos;

    static TrailerAudioTrack decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TrailerAudioTrack&, const TrailerAudioTrack&) = default;
};

/// What identifies a trailer the server streams itself. Consumers play it from the server only
/// when `kind` is "hls" in any letter case; other kinds are carried unchanged.
struct TrailerPlaybackMetadata {
    TrailerPlaybackMetadata(std::string kind, boost::uuids::uuid trailerAssetID, std::string streamIdentifier,
                            std::vector<TrailerVideoVariant> videoVariants, std::vector<TrailerAudioTrack> audioTracks)
        : kind(std::move(kind)), trailerAssetID(trailerAssetID), streamIdentifier(std::move(streamIdentifier)),
          videoVariants(std::move(videoVariants)), audioTracks(std::move(audioTracks))
    {
    }

    std::string kind;
    boost::uuids::uuid trailerAssetID;
    /// What a stream session is requested under.
    std::string streamIdentifier;
    std::vector<TrailerVideoVariant> videoVariants;
    std::vector<TrailerAudioTrack> audioTracks;

    /// "kind", "trailerAssetID" and "streamIdentifier" are required; a missing or null list is
    /// empty.
    static TrailerPlaybackMetadata decode(const VantrelNetwork::JsonReader& reader);
    /// Writes all five keys, empty lists as [].
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TrailerPlaybackMetadata&, const TrailerPlaybackMetadata&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::TrailerVideoVariant> {
    std::size_t operator()(const Vantrel::TrailerVideoVariant& value) const noexcept;
};
template <>
struct std::hash<Vantrel::TrailerAudioTrack> {
    std::size_t operator()(const Vantrel::TrailerAudioTrack& value) const noexcept;
};
template <>
struct std::hash<Vantrel::TrailerPlaybackMetadata> {
    std::size_t operator()(const Vantrel::TrailerPlaybackMetadata& value) const noexcept;
};
