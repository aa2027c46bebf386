/*
 * Converts a library movie, with its tracks, subtitles and movie-database mirror, between JSON and
 * value structs. Movie::decode pulls each key into a local, asks the reader for the nested lists
 * and the mirror as whole typed values, and builds the movie in one constructor call at the end,
 * so an error on the way yields no partial movie. The encode methods use the same keys and the
 * same split between required and optional fields, so a change to either side has to be made on
 * the other.
 */
#include "client/domain/entities/movie/Movie.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

MovieSubtitle MovieSubtitle::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    auto identifier = reader.decode<std::string>("identifier");
    auto label = reader.decode<std::string>("label");
    auto filename = reader.decode<std::string>("filename");
    auto language = reader.decodeIfPresent<std::string>("language");
    // Kept as an optional so that a missing flag stays distinct from an explicit false.
    const auto isForced = reader.decodeIfPresent<bool>("isForced");
    return MovieSubtitle(id, std::move(identifier), std::move(label), std::move(filename), std::move(language),
                         isForced);
}

void MovieSubtitle::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("identifier", identifier);
    writer.encode("label", label);
    writer.encode("filename", filename);
    writer.encodeIfPresent("language", language);
    // An explicit false is present and therefore written; only an unknown flag is left out.
    writer.encodeIfPresent("isForced", isForced);
}

Movie Movie::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    // Strings and lists are held in non-const locals because std::move on a const object would
    // copy instead of move.
    auto title = reader.decode<std::string>("title");
    const auto year = reader.decodeIfPresent<std::int64_t>("year");
    const auto tmdbID = reader.decodeIfPresent<std::int64_t>("tmdbID");
    auto sourceInput = reader.decodeIfPresent<std::string>("sourceInput");
    auto sourceFormat = reader.decodeIfPresent<std::string>("sourceFormat");
    auto sourceBitrate = reader.decodeIfPresent<std::string>("sourceBitrate");
    auto hlsRoot = reader.decode<std::string>("hlsRoot");
    auto hlsDirectory = reader.decodeIfPresent<std::string>("hlsDirectory");
    const auto segmentDuration = reader.decodeIfPresent<double>("segmentDuration");
    const auto videoVariantCount = reader.decodeIfPresent<std::int64_t>("videoVariantCount");
    const auto audioTrackCount = reader.decodeIfPresent<std::int64_t>("audioTrackCount");
    const auto subtitleCount = reader.decodeIfPresent<std::int64_t>("subtitleCount");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    auto videoVariants = reader.decode<std::vector<MovieVideoVariant>>("videoVariants");
    auto audioTracks = reader.decode<std::vector<MovieAudioTrack>>("audioTracks");
    auto subtitles = reader.decode<std::vector<MovieSubtitle>>("subtitles");
    auto tmdb = reader.decodeIfPresent<MoviePublicTMDB>("tmdb");
    // The constructor takes nineteen arguments by position, and many neighbours share a type: year
    // and tmdbID, the three source texts, the three counts, the two dates. Swapping such a pair
    // compiles and silently exchanges the values, so check the order against the constructor
    // whenever a field is added.
    return Movie(id, std::move(title), year, tmdbID, std::move(sourceInput), std::move(sourceFormat),
                 std::move(sourceBitrate), std::move(hlsRoot), std::move(hlsDirectory), segmentDuration,
                 videoVariantCount, audioTrackCount, subtitleCount, createdAt, updatedAt, std::move(videoVariants),
                 std::move(audioTracks), std::move(subtitles), std::move(tmdb));
}

void Movie::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    writer.encode("title", title);
    writer.encodeIfPresent("year", year);
    writer.encodeIfPresent("tmdbID", tmdbID);
    writer.encodeIfPresent("sourceInput", sourceInput);
    writer.encodeIfPresent("sourceFormat", sourceFormat);
    writer.encodeIfPresent("sourceBitrate", sourceBitrate);
    writer.encode("hlsRoot", hlsRoot);
    writer.encodeIfPresent("hlsDirectory", hlsDirectory);
    writer.encodeIfPresent("segmentDuration", segmentDuration);
    writer.encodeIfPresent("videoVariantCount", videoVariantCount);
    writer.encodeIfPresent("audioTrackCount", audioTrackCount);
    writer.encodeIfPresent("subtitleCount", subtitleCount);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
    // The three lists are written unconditionally because decode requires their keys; leaving out
    // an empty list would make the result unreadable for Movie::decode.
    writer.encode("videoVariants", videoVariants);
    writer.encode("audioTracks", audioTracks);
    writer.encode("subtitles", subtitles);
    // A movie without a mirror omits the key, which decode reads back as no mirror.
    writer.encodeIfPresent("tmdb", tmdb);
}

} // namespace Vantrel
