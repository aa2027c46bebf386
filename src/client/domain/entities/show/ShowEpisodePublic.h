#pragma once

#include "client/domain/entities/movie/AnyCodable.h"
#include "client/domain/entities/movie/Movie.h"
#include "client/domain/entities/playback/TrailerPlaybackMetadata.h"
#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A video rendition of an episode: the same fields, keys, rules and comparison as a movie's
/// and a server trailer's ("name" and "details" required; an absent flag stays distinct from
/// false).
using ShowEpisodeVideoVariant = TrailerVideoVariant;
/// An audio track of an episode ("identifier" and "details" required), as a movie's.
using ShowEpisodeAudioTrack = TrailerAudioTrack;
/// A subtitle of an episode ("identifier", "label" and "filename" required), as a movie's.
using ShowEpisodeSubtitle = MovieSubtitle;

/// One playable episode of a library show, as the show's detail record carries it. Identified
/// by its optional `id`; not comparable.
///
/// Strict: "seasonNumber", "episodeNumber", "title", "hlsRoot" and the three track arrays are
/// required (an empty array is fine, a missing or null one fails the episode); any present value
/// of the wrong JSON type fails it. The counts are the server's and are never checked against the
/// arrays. `airDate` is text, never parsed. The HLS fields are server paths kept as text; nothing
/// here joins them to a local path. Keys match only as spelled: the snake-case "show_id" becomes
/// "showId" and leaves `showID` absent.
struct ShowEpisodePublic {
    using Date = VantrelNetwork::Date;

    ShowEpisodePublic(std::optional<boost::uuids::uuid> id, std::optional<boost::uuids::uuid> showID,
                      std::optional<boost::uuids::uuid> seasonID, std::int64_t seasonNumber,
                      std::int64_t episodeNumber, std::string title, std::optional<std::string> overview,
                      std::optional<std::string> airDate, std::optional<std::int64_t> runtime,
                      std::optional<std::int64_t> tmdbEpisodeID, std::optional<std::string> stillPath,
                      std::optional<std::string> sourceInput, std::optional<std::string> sourceFormat,
                      std::optional<std::string> sourceBitrate, std::string hlsRoot,
                      std::optional<std::string> hlsRelativePath, std::optional<std::string> hlsDirectory,
                      std::optional<double> segmentDuration, std::optional<std::int64_t> videoVariantCount,
                      std::optional<std::int64_t> audioTrackCount, std::optional<std::int64_t> subtitleCount,
                      std::optional<AnyCodable> tmdbSnapshotJSON, std::optional<Date> createdAt,
                      std::optional<Date> updatedAt, std::vector<ShowEpisodeVideoVariant> videoVariants,
                      std::vector<ShowEpisodeAudioTrack> audioTracks, std::vector<ShowEpisodeSubtitle> subtitles)
        : id(id), showID(showID), seasonID(seasonID), seasonNumber(seasonNumber), episodeNumber(episodeNumber),
          title(std::move(title)), overview(std::move(overview)), airDate(std::move(airDate)), runtime(runtime),
          tmdbEpisodeID(tmdbEpisodeID), stillPath(std::move(stillPath)), sourceInput(std::move(sourceInput)),
          sourceFormat(std::move(sourceFormat)), sourceBitrate(std::move(sourceBitrate)), hlsRoot(std::move(hlsRoot)),
          hlsRelativePath(std::move(hlsRelativePath)), hlsDirectory(std::move(hlsDirectory)),
          segmentDuration(segmentDuration), videoVariantCount(videoVariantCount), audioTrackCount(audioTrackCount),
          subtitleCount(subtitleCount), tmdbSnapshotJSON(std::move(tmdbSnapshotJSON)), createdAt(createdAt),
          updatedAt(updatedAt), videoVariants(std::move(videoVariants)), audioTracks(std::move(audioTracks)),
          subtitles(std::move(subtitles))
    {
    }

    std::optional<boost::uuids::uuid> id;
    std::optional<boost::uuids::uuid> showID;
    std::optional<boost::uuids::uuid> seasonID;
    std::int64_t seasonNumber;
    std::int64_t episodeNumber;
    std::string title;
    std::optional<std::string> overview;
    std::optional<std::string> airDate;
    /// As the server gives it; the unit is the readers' business.
    std::optional<std::int64_t> runtime;
    std::optional<std::int64_t> tmdbEpisodeID;
    /// Relative to the movie database's image base.
    std::optional<std::string> stillPath;
    std::optional<std::string> sourceInput;
    std::optional<std::string> sourceFormat;
    std::optional<std::string> sourceBitrate;
    std::string hlsRoot;
    std::optional<std::string> hlsRelativePath;
    std::optional<std::string> hlsDirectory;
    std::optional<double> segmentDuration;
    std::optional<std::int64_t> videoVariantCount;
    std::optional<std::int64_t> audioTrackCount;
    std::optional<std::int64_t> subtitleCount;
    std::optional<AnyCodable> tmdbSnapshotJSON;
    std::optional<Date> createdAt;
    std::optional<Date> updatedAt;
    std::vector<ShowEpisodeVideoVariant> videoVariants;
    std::vector<ShowEpisodeAudioTrack> audioTracks;
    std::vector<ShowEpisodeSubtitle> subtitles;

    static ShowEpisodePublic decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
};

} // namespace Vantrel
