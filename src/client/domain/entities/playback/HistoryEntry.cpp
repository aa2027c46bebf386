/*
 * Reads and writes the rows of the user's movie history and watchlist as JSON. In both, a missing
 * optional field is left empty on reading and omitted again on writing, while a missing required
 * field fails the whole row. The field names must stay the same in each pair of decode and encode,
 * or a written row could not be read back.
 */
#include "client/domain/entities/playback/HistoryEntry.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;

HistoryEntry HistoryEntry::decode(const JsonReader& reader)
{
    const auto movieID = decodeUUID(reader, "movieID");
    const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
    const auto lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
    const auto myRating = reader.decodeIfPresent<std::int64_t>("myRating");
    // Optional here but required in a watchlist row: a history row without its movie data still
    // loads, and movieID alone identifies it.
    auto movie = reader.decodeIfPresent<MovieListItem>("movie");
    return HistoryEntry(movieID, runtimeMinute, lastPlayedAt, myRating, std::move(movie));
}

void HistoryEntry::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "movieID", movieID);
    writer.encode("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
    writer.encodeIfPresent("myRating", myRating);
    writer.encodeIfPresent("movie", movie);
}

WatchlistItem WatchlistItem::decode(const JsonReader& reader)
{
    const auto movieID = decodeUUID(reader, "movieID");
    const auto addedAt = reader.decodeIfPresent<Date>("addedAt");
    const auto myRating = reader.decodeIfPresent<std::int64_t>("myRating");
    auto movie = reader.decode<MovieListItem>("movie");
    return WatchlistItem(movieID, addedAt, myRating, std::move(movie));
}

void WatchlistItem::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "movieID", movieID);
    writer.encodeIfPresent("addedAt", addedAt);
    writer.encodeIfPresent("myRating", myRating);
    writer.encode("movie", movie);
}

} // namespace Vantrel
