#include "client/domain/entities/show/ShowEpisodePublic.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

ShowEpisodeVideoVariant ShowEpisodeVideoVariant::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto name = reader.decode<std::string>("name");
    auto details = reader.decode<std::string>("details");
    const auto hasDolbyVision = reader.decodeIfPresent<bool>("hasDolbyVision");
    const auto hasHDR = reader.decodeIfPresent<bool>("hasHDR");
    const auto isIMAX = reader.decodeIfPresent<bool>("isIMAX");
    return ShowEpisodeVideoVariant(id, std::move(name), std::move(details), hasDolbyVision, hasHDR, isIMAX);
}

void ShowEpisodeVideoVariant::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("name", name);
    writer.encode("details", details);
    writer.encodeIfPresent("hasDolbyVision", hasDolbyVision);
    writer.encodeIfPresent("hasHDR", hasHDR);
    writer.encodeIfPresent("isIMAX", isIMAX);
}

ShowEpisodeAudioTrack ShowEpisodeAudioTrack::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto identifier = reader.decode<std::string>("identifier");
    auto details = reader.decode<std::string>("details");
    auto language = reader.decodeIfPresent<std::string>("language");
    auto channels = reader.decodeIfPresent<std::string>("channels");
    const auto hasAtmos = reader.decodeIfPresent<bool>("hasAtmos");
    return ShowEpisodeAudioTrack(id, std::move(identifier), std::move(details), std::move(language),
                                 std::move(channels), hasAtmos);
}

void ShowEpisodeAudioTrack::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("identifier", identifier);
    writer.encode("details", details);
    writer.encodeIfPresent("language", language);
    writer.encodeIfPresent("channels", channels);
    writer.encodeIfPresent("hasAtmos", hasAtmos);
}

ShowEpisodeSubtitle ShowEpisodeSubtitle::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto identifier = reader.decode<std::string>("identifier");
    auto label = reader.decode<std::string>("label");
    auto filename = reader.decode<std::string>("filename");
    auto language = reader.decodeIfPresent<std::string>("language");
    const auto isForced = reader.decodeIfPresent<bool>("isForced");
    return ShowEpisodeSubtitle(id, std::move(identifier), std::move(label), std::move(filename), std::move(language),
                               isForced);
}

void ShowEpisodeSubtitle::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("identifier", identifier);
    writer.encode("label", label);
    writer.encode("filename", filename);
    writer.encodeIfPresent("language", language);
    writer.encodeIfPresent("isForced", isForced);
}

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
    auto sourceBitrate = reader.decodeIfPresent<std::string>("sourceBitrate");
    auto hlsRoot = reader.decode<std::string>("hlsRoot");
    auto hlsRelativePath = reader.decodeIfPresent<std::string>("hlsRelativePath");
    auto hlsDirectory = reader.decodeIfPresent<std::string>("hlsDirectory");
    const auto segmentDuration = reader.decodeIfPresent<double>("segmentDuration");
    const auto videoVariantCount = reader.decodeIfPresent<std::int64_t>("videoVariantCount");
    const auto audioTrackCount = reader.decodeIfPresent<std::int64_t>("audioTrackCount");
    const auto subtitleCount = reader.decodeIfPresent<std::int64_t>("subtitleCount");
    auto tmdbSnapshotJSON = reader.decodeIfPresent<AnyCodable>("tmdbSnapshotJSON");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    auto videoVariants = reader.decode<std::vector<ShowEpisodeVideoVariant>>("videoVariants");
    auto audioTracks = reader.decode<std::vector<ShowEpisodeAudioTrack>>("audioTracks");
    auto subtitles = reader.decode<std::vector<ShowEpisodeSubtitle>>("subtitles");
    return ShowEpisodePublic(id, showID, seasonID, seasonNumber, episodeNumber, std::move(title), std::move(overview),
                             std::move(airDate), runtime, tmdbEpisodeID, std::move(stillPath), std::move(sourceInput),
                             std::move(sourceFormat), std::move(sourceBitrate), std::move(hlsRoot),
                             std::move(hlsRelativePath), std::move(hlsDirectory), segmentDuration, videoVariantCount,
                             audioTrackCount, subtitleCount, std::move(tmdbSnapshotJSON), createdAt, updatedAt,
                             std::move(videoVariants), std::move(audioTracks), std::move(subtitles));
}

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
    writer.encodeIfPresent("videoVariantCount", videoVariantCount);
    writer.encodeIfPresent("audioTrackCount", audioTrackCount);
    writer.encodeIfPresent("subtitleCount", subtitleCount);
    writer.encodeIfPresent("tmdbSnapshotJSON", tmdbSnapshotJSON);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
    writer.encode("videoVariants", videoVariants);
    writer.encode("audioTracks", audioTracks);
    writer.encode("subtitles", subtitles);
}

} // namespace Vantrel
