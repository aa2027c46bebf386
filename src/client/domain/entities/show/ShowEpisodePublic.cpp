/*
 * Translates one episode record, with its source, HLS and track data, between JSON and
 * ShowEpisodePublic. Scalars and the three track arrays are collected first, then handed to a
 * single long constructor call; encoding goes through the fields in the same order. The track
 * element types are aliases of types shared with trailers and movies, so a change to their coding
 * changes the episode format as well.
 */
#include "client/domain/entities/show/ShowEpisodePublic.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// No value is derived from another: a missing optional key stays absent, even where a different
// field could supply it.
ShowEpisodePublic ShowEpisodePublic::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    const auto seasonID = decodeOptionalUUID(reader, "seasonID");
    const auto seasonNumber = reader.decode<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decode<std::int64_t>("episodeNumber");
    auto title = reader.decode<std::string>("title");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto airDate = reader.decodeIfPresent<std::string>("airDate");
    const auto runtime = reader.decodeIfPresent<std::int64_t>("runtime");
    const auto tmdbEpisodeID = reader.decodeIfPresent<std::int64_t>("tmdbEpisodeID");
    auto stillPath = reader.decodeIfPresent<std::string>("stillPath");
    auto sourceInput = reader.decodeIfPresent<std::string>("sourceInput");
    auto sourceFormat = reader.decodeIfPresent<std::string>("sourceFormat");
    // Text, unlike the numeric fields around it; a JSON number under this key fails the episode.
    auto sourceBitrate = reader.decodeIfPresent<std::string>("sourceBitrate");
    // The one HLS path that is required. It is a plain string, so an empty one is accepted, while
    // a missing one fails the episode.
    auto hlsRoot = reader.decode<std::string>("hlsRoot");
    auto hlsRelativePath = reader.decodeIfPresent<std::string>("hlsRelativePath");
    auto hlsDirectory = reader.decodeIfPresent<std::string>("hlsDirectory");
    const auto segmentDuration = reader.decodeIfPresent<double>("segmentDuration");
    // Kept apart from the arrays read below. For example, a videoVariantCount of 3 with an empty
    // "videoVariants" array decodes to a count of 3 and no variants.
    const auto videoVariantCount = reader.decodeIfPresent<std::int64_t>("videoVariantCount");
    const auto audioTrackCount = reader.decodeIfPresent<std::int64_t>("audioTrackCount");
    const auto subtitleCount = reader.decodeIfPresent<std::int64_t>("subtitleCount");
    auto tmdbSnapshotJSON = reader.decodeIfPresent<AnyCodable>("tmdbSnapshotJSON");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    // The arrays are required even when their counts are absent, so an episode without subtitles
    // must still send an empty "subtitles" array.
    auto videoVariants = reader.decode<std::vector<ShowEpisodeVideoVariant>>("videoVariants");
    auto audioTracks = reader.decode<std::vector<ShowEpisodeAudioTrack>>("audioTracks");
    auto subtitles = reader.decode<std::vector<ShowEpisodeSubtitle>>("subtitles");
    // The order here must match the constructor exactly. Several neighbours share a type, such as
    // the three source strings and the three counts, and a swap among them compiles and puts
    // values in the wrong fields.
    return ShowEpisodePublic(id, showID, seasonID, seasonNumber, episodeNumber, std::move(title), std::move(overview),
                             std::move(airDate), runtime, tmdbEpisodeID, std::move(stillPath), std::move(sourceInput),
                             std::move(sourceFormat), std::move(sourceBitrate), std::move(hlsRoot),
                             std::move(hlsRelativePath), std::move(hlsDirectory), segmentDuration, videoVariantCount,
                             audioTrackCount, subtitleCount, std::move(tmdbSnapshotJSON), createdAt, updatedAt,
                             std::move(videoVariants), std::move(audioTracks), std::move(subtitles));
}

// Optional fields use the IfPresent calls and required ones the plain calls, the same split as in
// decode. Making a field required or optional means changing both methods and the member's type.
void ShowEpisodePublic::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    encodeOptionalUUID(writer, "seasonID", seasonID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encode("episodeNumber", episodeNumber);
    writer.encode("title", title);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("airDate", airDate);
    writer.encodeIfPresent("runtime", runtime);
    writer.encodeIfPresent("tmdbEpisodeID", tmdbEpisodeID);
    writer.encodeIfPresent("stillPath", stillPath);
    writer.encodeIfPresent("sourceInput", sourceInput);
    writer.encodeIfPresent("sourceFormat", sourceFormat);
    writer.encodeIfPresent("sourceBitrate", sourceBitrate);
    writer.encode("hlsRoot", hlsRoot);
    writer.encodeIfPresent("hlsRelativePath", hlsRelativePath);
    writer.encodeIfPresent("hlsDirectory", hlsDirectory);
    writer.encodeIfPresent("segmentDuration", segmentDuration);
    // The counts come from their own fields, not from the vector sizes. Code that adds or removes
    // a track has to update the count itself if the two should agree.
    writer.encodeIfPresent("videoVariantCount", videoVariantCount);
    writer.encodeIfPresent("audioTrackCount", audioTrackCount);
    writer.encodeIfPresent("subtitleCount", subtitleCount);
    writer.encodeIfPresent("tmdbSnapshotJSON", tmdbSnapshotJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
    // All three arrays are written even when empty, so that the result can be decoded again.
    writer.encode("videoVariants", videoVariants);
    writer.encode("audioTracks", audioTracks);
    writer.encode("subtitles", subtitles);
}

} // namespace Vantrel
