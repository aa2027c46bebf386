#pragma once

#include "client/domain/entities/movie/MoviePublicTMDB.h"
#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A playable video rendition of a library movie: the same fields and keys as a server
/// trailer's.
using MovieVideoVariant = TrailerVideoVariant;
/// An audio track of a library movie: the same fields and keys as a server trailer's.
using MovieAudioTrack = TrailerAudioTrack;

/// A subtitle file of a library movie. Identified by its optional `id`; `isForced` is
/// three-valued.
struct MovieSubtitle {
    MovieSubtitle(std::optional<boost::uuids::uuid> id, std::string identifier, std::string label,
                  std::string filename, std::optional<std::string> language, std::optional<bool> isForced)
        : id(id), identifier(std::move(identifier)), label(std::move(label)), filename(std::move(filename)),
          language(std::move(language)), isForced(isForced)
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string identifier;
    /// Display label ("English SDH").
    std::string label;
    /// File name on the server ("eng.srt").
    std::string filename;
    std::optional<std::string> language;
    std::optional<bool> isForced;

    static MovieSubtitle decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const MovieSubtitle&, const MovieSubtitle&) = default;
};

/// One movie of the server's library as the movie detail page gets it. Identified by its
/// optional `id`; not comparable.
///
/// Strict: "title", "hlsRoot" and the three lists are required (the lists may be empty); a
/// present value of the wrong JSON type fails the movie. The three counts are carried as sent,
/// never tied to the lists' lengths. "tmdbID" is reached only under that exact key: through a
/// snake-case-converting decoder "tmdb_id" becomes "tmdbId" and is ignored.
/// "tmdb" is the movie-database mirror: missing or null gives none, and a mirror that fails
/// to decode fails the movie with the mirror's error.
struct Movie {
    using Date = VantrelNetwork::Date;

    Movie(std::optional<boost::uuids::uuid> id, std::string title, std::optional<std::int64_t> year,
          std::optional<std::int64_t> tmdbID, std::optional<std::string> sourceInput,
          std::optional<std::string> sourceFormat, std::optional<std::string> sourceBitrate, std::string hlsRoot,
          std::optional<std::string> hlsDirectory, std::optional<double> segmentDuration,
          std::optional<std::int64_t> videoVariantCount, std::optional<std::int64_t> audioTrackCount,
          std::optional<std::int64_t> subtitleCount, std::optional<Date> createdAt, std::optional<Date> updatedAt,
          std::vector<MovieVideoVariant> videoVariants, std::vector<MovieAudioTrack> audioTracks,
          std::vector<MovieSubtitle> subtitles, std::optional<MoviePublicTMDB> tmdb)
        : id(id), title(std::move(title)), year(year), tmdbID(tmdbID), sourceInput(std::move(sourceInput)),
          sourceFormat(std::move(sourceFormat)), sourceBitrate(std::move(sourceBitrate)), hlsRoot(std::move(hlsRoot)),
          hlsDirectory(std::move(hlsDirectory)), segmentDuration(segmentDuration),
          videoVariantCount(videoVariantCount), audioTrackCount(audioTrackCount), subtitleCount(subtitleCount),
          createdAt(createdAt), updatedAt(updatedAt), videoVariants(std::move(videoVariants)),
          audioTracks(std::move(audioTracks)), subtitles(std::move(subtitles)), tmdb(std::move(tmdb))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::string title;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> tmdbID;
    std::optional<std::string> sourceInput;
    std::optional<std::string> sourceFormat;
    /// Text, not a number.
    std::optional<std::string> sourceBitrate;
    std::string hlsRoot;
    std::optional<std::string> hlsDirectory;
    std::optional<double> segmentDuration;
    std::optional<std::int64_t> videoVariantCount;
    std::optional<std::int64_t> audioTrackCount;
    std::optional<std::int64_t> subtitleCount;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::vector<MovieVideoVariant> videoVariants;
    std::vector<MovieAudioTrack> audioTracks;
    std::vector<MovieSubtitle> subtitles;
    std::optional<MoviePublicTMDB> tmdb;

    static Movie decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
