/*
 * Reads and writes the description of a playable trailer as JSON, and hashes it. The top-level
 * metadata holds a list of video variants and a list of audio tracks, each element coded by its
 * own type, so decoding runs from the metadata down into both lists. The hashes follow the same
 * nesting, with the metadata's hash taking in the two lists.
 */
#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"

namespace Vantrel {

using namespace CatalogCoding;

TrailerVideoVariant TrailerVideoVariant::decode(const JsonReader& reader)
{
    auto id = decodeOptionalUUID(reader, "id");
    auto name = reader.decode<std::string>("name");
    auto details = reader.decode<std::string>("details");
    // The three flags stay optional, so "not stated" remains distinct from false. Code that reads
    // them has to handle three states, and encode() leaves out a flag that was not stated.
    auto hasDolbyVision = reader.decodeIfPresent<bool>("hasDolbyVision");
    auto hasHDR = reader.decodeIfPresent<bool>("hasHDR");
    auto isIMAX = reader.decodeIfPresent<bool>("isIMAX");
    return TrailerVideoVariant(id, std::move(name), std::move(details), hasDolbyVision, hasHDR, isIMAX);
}

void TrailerVideoVariant::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("name", name);
    writer.encode("details", details);
    writer.encodeIfPresent("hasDolbyVision", hasDolbyVision);
    writer.encodeIfPresent("hasHDR", hasHDR);
    writer.encodeIfPresent("isIMAX", isIMAX);
}

TrailerAudioTrack TrailerAudioTrack::decode(const JsonReader& reader)
{
    auto id = decodeOptionalUUID(reader, "id");
    // Separate from "id" above: this is a required free text, while "id" is an optional UUID. A
    // track without an "identifier" fails to decode.
    auto identifier = reader.decode<std::string>("identifier");
    auto details = reader.decode<std::string>("details");
    auto language = reader.decodeIfPresent<std::string>("language");
    auto channels = reader.decodeIfPresent<std::string>("channels");
    auto hasAtmos = reader.decodeIfPresent<bool>("hasAtmos");
    return TrailerAudioTrack(id, std::move(identifier), std::move(details), std::move(language), std::move(channels),
                             hasAtmos);
}

void TrailerAudioTrack::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("identifier", identifier);
    writer.encode("details", details);
    writer.encodeIfPresent("language", language);
    writer.encodeIfPresent("channels", channels);
    writer.encodeIfPresent("hasAtmos", hasAtmos);
}

TrailerPlaybackMetadata TrailerPlaybackMetadata::decode(const JsonReader& reader)
{
    auto kind = reader.decode<std::string>("kind");
    // Required, unlike the optional "id" of the variants and tracks, so metadata without this UUID
    // fails.
    const auto trailerAssetID = decodeUUID(reader, "trailerAssetID");
    auto streamIdentifier = reader.decode<std::string>("streamIdentifier");
    auto videoVariants = decodeListOrEmpty<TrailerVideoVariant>(reader, "videoVariants");
    auto audioTracks = decodeListOrEmpty<TrailerAudioTrack>(reader, "audioTracks");
    return TrailerPlaybackMetadata(std::move(kind), trailerAssetID, std::move(streamIdentifier),
                                   std::move(videoVariants), std::move(audioTracks));
}

void TrailerPlaybackMetadata::encode(JsonWriter& writer) const
{
    writer.encode("kind", kind);
    encodeUUID(writer, "trailerAssetID", trailerAssetID);
    writer.encode("streamIdentifier", streamIdentifier);
    // Both lists are written unconditionally, so their keys appear even when the lists are empty,
    // in contrast to the optional fields inside the elements.
    writer.encode("videoVariants", videoVariants);
    writer.encode("audioTracks", audioTracks);
}

} // namespace Vantrel

// Two variants that compare equal must hash equal, so a field may be added to this chain only if
// operator== compares it as well.
std::size_t std::hash<Vantrel::TrailerVideoVariant>::operator()(const Vantrel::TrailerVideoVariant& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.id)
        .add(value.name)
        .add(value.details)
        .add(value.hasDolbyVision)
        .add(value.hasHDR)
        .add(value.isIMAX)
        .value();
}

std::size_t std::hash<Vantrel::TrailerAudioTrack>::operator()(const Vantrel::TrailerAudioTrack& value) const noexcept
{
    // The optional fields are added as optionals and not unwrapped first, so no default has to be
    // chosen for a track without a language or channels.
    return Vantrel::ValueHasher()
        .add(value.id)
        .add(value.identifier)
        .add(value.details)
        .add(value.language)
        .add(value.channels)
        .add(value.hasAtmos)
        .value();
}

// The work grows with the number of variants and tracks, as both lists go in whole. The function
// is noexcept, so an exception thrown while hashing them would end the program through
// std::terminate.
std::size_t
std::hash<Vantrel::TrailerPlaybackMetadata>::operator()(const Vantrel::TrailerPlaybackMetadata& value) const noexcept
{
    return Vantrel::ValueHasher()
        .add(value.kind)
        .add(value.trailerAssetID)
        .add(value.streamIdentifier)
        .add(value.videoVariants)
        .add(value.audioTracks)
        .value();
}
