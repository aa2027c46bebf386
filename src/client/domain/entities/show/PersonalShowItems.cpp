/*
 * Reads and writes a member's personal show records: watch history, continue-watching items and
 * the watchlist, along with the episode summary nested in the first two. History and
 * continue-watching share one helper for reading their common fields and one for writing them,
 * then each handles its own show. The watchlist item has no episode and codes its keys directly.
 * Decoding collects values in locals or in the helper struct before constructing the finished
 * record.
 */
#include "client/domain/entities/show/PersonalShowItems.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using namespace CatalogCoding;
using VantrelNetwork::Date;

namespace {

/// The six fields a history entry and a continue-watching item share, read in field order.
struct EpisodeProgress {
    // Field order matters: decode fills this struct by position, and the two identifiers have the
    // same type, so swapping them would still compile.
    boost::uuids::uuid showID;
    boost::uuids::uuid episodeID;
    std::int64_t runtimeMinute;
    std::optional<Date> lastPlayedAt;
    std::optional<std::int64_t> myRating;
    ShowEpisodeSummary episode;

    // Works on the record's own reader, not on a nested object, so the shared keys sit beside
    // "show" in the JSON.
    static EpisodeProgress decode(const JsonReader& reader)
    {
        const auto showID = decodeUUID(reader, "showID");
        const auto episodeID = decodeUUID(reader, "episodeID");
        const auto runtimeMinute = reader.decode<std::int64_t>("runtimeMinute");
        const auto lastPlayedAt = reader.decodeIfPresent<Date>("lastPlayedAt");
        const auto myRating = reader.decodeIfPresent<std::int64_t>("myRating");
        // Left non-const, unlike the values above, so that the move below takes over its strings
        // instead of copying them.
        auto episode = reader.decode<ShowEpisodeSummary>("episode");
        return EpisodeProgress{showID, episodeID, runtimeMinute, lastPlayedAt, myRating, std::move(episode)};
    }
};

// A template because the two record types are used here without a common base; an entry only needs
// members with these names. Keys must match those read by the shared decode above.
template <class Entry>
void encodeEpisodeProgress(const Entry& entry, JsonWriter& writer)
{
    encodeUUID(writer, "showID", entry.showID);
    encodeUUID(writer, "episodeID", entry.episodeID);
    writer.encode("runtimeMinute", entry.runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", entry.lastPlayedAt);
    writer.encodeIfPresent("myRating", entry.myRating);
    writer.encode("episode", entry.episode);
}

} // namespace

ShowEpisodeSummary ShowEpisodeSummary::decode(const JsonReader& reader)
{
    const auto episodeID = decodeUUID(reader, "episodeID");
    const auto seasonNumber = reader.decode<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decode<std::int64_t>("episodeNumber");
    // Title and still path may be missing, while the identifier and both numbers are required.
    auto title = reader.decodeIfPresent<std::string>("title");
    auto stillPath = reader.decodeIfPresent<std::string>("stillPath");
    return ShowEpisodeSummary(episodeID, seasonNumber, episodeNumber, std::move(title), std::move(stillPath));
}

void ShowEpisodeSummary::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "episodeID", episodeID);
    writer.encode("seasonNumber", seasonNumber);
    writer.encode("episodeNumber", episodeNumber);
    writer.encodeIfPresent("title", title);
    writer.encodeIfPresent("stillPath", stillPath);
}

ShowHistoryEntry ShowHistoryEntry::decode(const JsonReader& reader)
{
    // Not const, so the episode can be moved out of it into the entry.
    EpisodeProgress progress = EpisodeProgress::decode(reader);
    // A history entry may come without its show; a continue-watching item and a watchlist item may
    // not.
    auto show = reader.decodeIfPresent<ShowListItem>("show");
    return ShowHistoryEntry(progress.showID, progress.episodeID, progress.runtimeMinute, progress.lastPlayedAt,
                            progress.myRating, std::move(progress.episode), std::move(show));
}

void ShowHistoryEntry::encode(JsonWriter& writer) const
{
    encodeEpisodeProgress(*this, writer);
    writer.encodeIfPresent("show", show);
}

ShowContinueWatchingItem ShowContinueWatchingItem::decode(const JsonReader& reader)
{
    EpisodeProgress progress = EpisodeProgress::decode(reader);
    // Required here, so an item without "show" fails to decode even when all the shared fields are
    // good.
    auto show = reader.decode<ShowListItem>("show");
    return ShowContinueWatchingItem(progress.showID, progress.episodeID, progress.runtimeMinute,
                                    progress.lastPlayedAt, progress.myRating, std::move(progress.episode),
                                    std::move(show));
}

void ShowContinueWatchingItem::encode(JsonWriter& writer) const
{
    encodeEpisodeProgress(*this, writer);
    writer.encode("show", show);
}

ShowWatchlistItem ShowWatchlistItem::decode(const JsonReader& reader)
{
    // The locals fix the order in which keys are read, and so which bad key is met first; order
    // inside a constructor call's parentheses would be unspecified.
    const auto showID = decodeUUID(reader, "showID");
    const auto addedAt = reader.decodeIfPresent<Date>("addedAt");
    const auto myRating = reader.decodeIfPresent<std::int64_t>("myRating");
    auto show = reader.decode<ShowListItem>("show");
    return ShowWatchlistItem(showID, addedAt, myRating, std::move(show));
}

void ShowWatchlistItem::encode(JsonWriter& writer) const
{
    encodeUUID(writer, "showID", showID);
    writer.encodeIfPresent("addedAt", addedAt);
    writer.encodeIfPresent("myRating", myRating);
    writer.encode("show", show);
}

} // namespace Vantrel
