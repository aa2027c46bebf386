/*
 * Converts seasons and the videos nested in them between JSON and structs. A season's decode reads
 * its own keys and, for "videos", a list whose elements are ShowSeasonVideo, so the video pair of
 * methods serves the season pair. Both types collect locals first and construct last, and their
 * encode methods repeat the key names of decode, which must stay in step.
 */
#include "client/domain/entities/show/ShowSeasonPublic.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

// Reads in the order of the constructor's parameters, which makes the long positional call at the
// end easy to check against the reads.
ShowSeasonVideo ShowSeasonVideo::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto seasonID = decodeOptionalUUID(reader, "seasonID");
    auto locale = reader.decode<std::string>("locale");
    auto site = reader.decodeIfPresent<std::string>("site");
    auto key = reader.decodeIfPresent<std::string>("key");
    auto type = reader.decodeIfPresent<std::string>("type");
    auto name = reader.decodeIfPresent<std::string>("name");
    const auto official = reader.decodeIfPresent<bool>("official");
    // Date is the struct's own alias for VantrelNetwork::Date, so this value is a parsed date,
    // unlike the season's airDate, which is read as a string.
    const auto publishedAt = reader.decodeIfPresent<Date>("publishedAt");
    // The JSON keys here carry no underscore, although the members are iso639_1 and iso3166_1;
    // encode uses the same two spellings.
    auto iso639_1 = reader.decodeIfPresent<std::string>("iso6391");
    auto iso3166_1 = reader.decodeIfPresent<std::string>("iso31661");
    const auto size = reader.decodeIfPresent<std::int64_t>("size");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    // Strings are moved and so must be non-const locals: std::move on a const string would quietly
    // copy it. The ids, dates and numbers are passed as they are.
    return ShowSeasonVideo(id, seasonID, std::move(locale), std::move(site), std::move(key), std::move(type),
                           std::move(name), official, publishedAt, std::move(iso639_1), std::move(iso3166_1), size,
                           createdAt);
}

void ShowSeasonVideo::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "seasonID", seasonID);
    writer.encode("locale", locale);
    writer.encodeIfPresent("site", site);
    writer.encodeIfPresent("key", key);
    writer.encodeIfPresent("type", type);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("official", official);
    writer.encodeIfPresent("publishedAt", publishedAt);
    writer.encodeIfPresent("iso6391", iso639_1);
    writer.encodeIfPresent("iso31661", iso3166_1);
    writer.encodeIfPresent("size", size);
    writer.encodeIfPresent("createdAt", createdAt);
}

ShowSeasonPublic ShowSeasonPublic::decode(const JsonReader& reader)
{
    const auto id = decodeOptionalUUID(reader, "id");
    const auto showID = decodeOptionalUUID(reader, "showID");
    const auto tmdbSeasonID = reader.decodeIfPresent<std::int64_t>("tmdbSeasonID");
    // The one read in this method that uses plain decode, matching a member that is not optional:
    // a season without its number cannot be built.
    const auto seasonNumber = reader.decode<std::int64_t>("seasonNumber");
    auto name = reader.decodeIfPresent<std::string>("name");
    auto overview = reader.decodeIfPresent<std::string>("overview");
    auto airDate = reader.decodeIfPresent<std::string>("airDate");
    auto posterPath = reader.decodeIfPresent<std::string>("posterPath");
    const auto episodeCount = reader.decodeIfPresent<std::int64_t>("episodeCount");
    // Both lists use decodeIfPresent rather than an empty-list fallback, so a season whose videos
    // were not sent stays distinct from one sent with an empty list, and the two compare unequal.
    auto videos = reader.decodeIfPresent<std::vector<ShowSeasonVideo>>("videos");
    auto localTrailers = reader.decodeIfPresent<std::vector<LocalTrailerPlayback>>("localTrailers");
    const auto createdAt = reader.decodeIfPresent<Date>("createdAt");
    const auto updatedAt = reader.decodeIfPresent<Date>("updatedAt");
    return ShowSeasonPublic(id, showID, tmdbSeasonID, seasonNumber, std::move(name), std::move(overview),
                            std::move(airDate), std::move(posterPath), episodeCount, std::move(videos),
                            std::move(localTrailers), createdAt, updatedAt);
}

void ShowSeasonPublic::encode(JsonWriter& writer) const
{
    encodeOptionalUUID(writer, "id", id);
    encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("tmdbSeasonID", tmdbSeasonID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encodeIfPresent("name", name);
    writer.encodeIfPresent("overview", overview);
    writer.encodeIfPresent("airDate", airDate);
    writer.encodeIfPresent("posterPath", posterPath);
    writer.encodeIfPresent("episodeCount", episodeCount);
    // Tests whether the optional is set, not whether the list holds elements: an engaged optional
    // with zero videos is still written.
    writer.encodeIfPresent("videos", videos);
    writer.encodeIfPresent("localTrailers", localTrailers);
    writer.encodeIfPresent("createdAt", createdAt);
    writer.encodeIfPresent("updatedAt", updatedAt);
}

} // namespace Vantrel
