/*
 * Reads movie rows, show rows and aggregate totals from JSON and writes them back. Each decode
 * first rejects a non-object, then fills every field on its own from a list of accepted keys, so
 * an unreadable count does not cost the row its title. Encoding goes the other way with a single
 * key per field and leaves out the empty ones.
 */
#include "client/domain/entities/analytics/AdminContentInsights.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::JsonWriter;

AdminContentMovieListItem AdminContentMovieListItem::decode(const JsonReader& reader)
{
    requireObject(reader);
    // Key order decides: a row carrying both "movieId" and "id" takes its identifier from
    // "movieId". Without this fallback to a random identifier the row would have nothing to fill
    // its non-optional id.
    const boost::uuids::uuid id = idOrRandom(decodeFirst<boost::uuids::uuid>({"movieID", "movieId", "id"}, reader));
    return AdminContentMovieListItem(id, decodeFirst<std::string>({"title"}, reader),
                                     decodeFirst<std::int64_t>({"viewerCount"}, reader),
                                     decodeDate({"lastPlayedAt"}, reader),
                                     decodeFirst<std::int64_t>({"totalRuntimeMinutes"}, reader));
}

void AdminContentMovieListItem::encode(JsonWriter& writer) const
{
    // Written under "id", the last key decode tries, whichever key the identifier came from.
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("viewerCount", viewerCount);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
    writer.encodeIfPresent("totalRuntimeMinutes", totalRuntimeMinutes);
}

AdminContentShowListItem AdminContentShowListItem::decode(const JsonReader& reader)
{
    requireObject(reader);
    const boost::uuids::uuid id = idOrRandom(decodeFirst<boost::uuids::uuid>({"showID", "showId", "id"}, reader));
    return AdminContentShowListItem(id, decodeFirst<std::string>({"title"}, reader),
                                    decodeFirst<std::int64_t>({"viewerCount"}, reader),
                                    decodeDate({"lastPlayedAt"}, reader));
}

void AdminContentShowListItem::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("viewerCount", viewerCount);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminContentAggregateStats AdminContentAggregateStats::decode(const JsonReader& reader)
{
    requireObject(reader);
    // The first three arguments share one type, so swapping two of them would still compile. For
    // plays, {"progressCount": 7, "plays": 9} gives 7, because the earlier key wins.
    return AdminContentAggregateStats(
        decodeFirst<std::int64_t>({"viewerCount", "viewers"}, reader),
        decodeFirst<std::int64_t>({"totalPlays", "progressCount", "plays"}, reader),
        decodeFirst<std::int64_t>({"totalRuntimeMinutes", "runtimeMinutes"}, reader),
        decodeDate({"lastPlayedAt", "lastPlayed"}, reader));
}

void AdminContentAggregateStats::encode(JsonWriter& writer) const
{
    // Only the first key of each decode list is written: a count read from "viewers" leaves as
    // "viewerCount".
    writer.encodeIfPresent("viewerCount", viewerCount);
    writer.encodeIfPresent("totalPlays", totalPlays);
    writer.encodeIfPresent("totalRuntimeMinutes", totalRuntimeMinutes);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

} // namespace Vantrel
