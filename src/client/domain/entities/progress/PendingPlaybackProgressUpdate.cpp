/*
 * Stores a playback checkpoint and the media it is about as JSON, and reads them back. The update
 * hands its "media" value to the media type's own coding, where the key name, "movie" or
 * "episode", tells which case the identifiers belong to. The hash makes the same split with a
 * number in place of the key.
 */
#include "client/domain/entities/progress/PendingPlaybackProgressUpdate.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/ValueHasher.h"

namespace Vantrel {

using CatalogCoding::decodeUUID;
using CatalogCoding::encodeUUID;
using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

PendingProgressMedia PendingProgressMedia::decode(const JsonReader& reader)
{
    const bool movie = reader.contains("movie");
    const bool episode = reader.contains("episode");
    // Equal flags mean neither key or both: {} gives false and false, an object with both gives
    // true and true. Past this check, a false `movie` proves that "episode" is there.
    if (movie == episode) {
        reader.failDataCorrupted("Expected exactly one of \"movie\" and \"episode\".");
    }
    if (movie) {
        return PendingProgressMedia::movie(decodeUUID(reader.nested("movie"), "_0"));
    }
    const JsonReader value = reader.nested("episode");
    // Read into a local first because C++ leaves the order of argument evaluation open; this way a
    // bad showID is reported before a bad episodeID.
    const auto showID = decodeUUID(value, "showID");
    return PendingProgressMedia::episode(showID, decodeUUID(value, "episodeID"));
}

void PendingProgressMedia::encode(JsonWriter& writer) const
{
    if (const Movie* movie = asMovie()) {
        JsonWriter value = writer.nested("movie");
        value.beginObject();
        encodeUUID(value, "_0", movie->movieID);
        return;
    }
    // The variant has two cases and the movie one has returned, so this get finds an episode.
    const Episode& episode = std::get<Episode>(case_);
    JsonWriter value = writer.nested("episode");
    value.beginObject();
    encodeUUID(value, "showID", episode.showID);
    encodeUUID(value, "episodeID", episode.episodeID);
}

PendingPlaybackProgressUpdate PendingPlaybackProgressUpdate::decode(const JsonReader& reader)
{
    const auto generationID = decodeUUID(reader, "generationID");
    const auto ownerUserID = decodeUUID(reader, "ownerUserID");
    const auto media = reader.decode<Media>("media");
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    // The other four values are already locals, so "createdAt" is read last.
    return PendingPlaybackProgressUpdate(generationID, ownerUserID, media, runtimeMinute,
                                         reader.decode<Date>("createdAt"));
}

void PendingPlaybackProgressUpdate::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "generationID", generationID);
    encodeUUID(writer, "ownerUserID", ownerUserID);
    writer.encode("media", media);
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encode("createdAt", createdAt);
}

} // namespace Vantrel

std::size_t std::hash<Vantrel::PendingProgressMedia>::operator()(const Vantrel::PendingProgressMedia& media) const noexcept
{
    Vantrel::ValueHasher hasher;
    if (const auto* movie = media.asMovie()) {
        hasher.add(std::size_t{0}).add(movie->movieID);
    } else {
        // Not null here, since a media value that is no movie is an episode.
        const auto* episode = media.asEpisode();
        hasher.add(std::size_t{1}).add(episode->showID).add(episode->episodeID);
    }
    return hasher.value();
}
