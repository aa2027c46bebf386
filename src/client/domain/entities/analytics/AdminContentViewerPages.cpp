/*
 * Reads and writes the drill-down pages and their viewer and episode rows. The movie and show
 * pages branch on the JSON kind: a non-object is read as a plain list of rows with paging from
 * singlePage, while an object must pass requireAnyKey before pagePart picks out its parts and
 * topLevelPaging stands in for absent metadata. The episode viewer page has none of these
 * fallbacks. Encoding writes one object shape per page, so the variants end at decoding.
 */
#include "client/domain/entities/analytics/AdminContentViewerPages.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/User.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

#include <algorithm>

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::JsonWriter;

namespace {

/// The page part under the first of `keys` present with a value; that value must read as a `T`
/// (its failure fails the page, later keys are not tried).
template <class T>
std::optional<T> pagePart(const JsonReader& page, Keys keys)
{
    // With {"movie", "content"}, a null "movie" is passed over and "content" is read, but a
    // malformed "movie" fails at once even if "content" is good.
    for (const std::string_view key : keys) {
        if (const std::optional<JsonReader> value = presentMember(page, key)) {
            return value->decode<T>();
        }
    }
    return std::nullopt;
}

/// Fails as corrupted data when the object holds none of `keys`: an error body the server sent
/// with a success status is no empty page.
void requireAnyKey(const JsonReader& page, Keys keys, const char* description)
{
    // Asks only whether a key is there, not whether its value reads; pagePart judges the values
    // afterwards.
    if (std::none_of(keys.begin(), keys.end(), [&page](std::string_view key) { return page.contains(key); })) {
        page.failDataCorrupted(description);
    }
}

/// Paging of a page that carries none: one page holding every row.
AdminAnalyticsPageMetadata singlePage(std::size_t rows)
{
    const auto count = static_cast<std::int64_t>(rows);
    // Three rows give page 1, per 3, total 3, pageCount 1. No rows give total 0 but per 1, so the
    // page size is never zero here.
    return AdminAnalyticsPageMetadata(1, std::max<std::int64_t>(count, 1), count, 1, std::nullopt);
}

/// Paging from the page's top-level keys, each read on its own.
AdminAnalyticsPageMetadata topLevelPaging(const JsonReader& page, std::size_t rows)
{
    const auto count = static_cast<std::int64_t>(rows);
    const auto number = [&page](std::string_view key) { return decodeFirst<std::int64_t>({key}, page); };
    // With 20 rows, "per" 20 and "total" 45 but no "page", the result is page 1, per 20, total 45.
    // A missing "total" falls back to the rows of this page alone, and a missing "pageCount" stays
    // empty. Numbers that were sent are kept as they are, without a range check.
    return AdminAnalyticsPageMetadata(number("page").value_or(1), number("per").value_or(std::max<std::int64_t>(count, 1)),
                                      number("total").value_or(count), number("pageCount"), std::nullopt);
}

/// The movie's fields at the page's top level; nothing without an identifier there.
std::optional<AdminContentMovieListItem> decodeMovieSummary(const JsonReader& page)
{
    // No random identifier here, unlike the row's own decode: a page that names no movie must end
    // up with none, not with an invented one.
    const std::optional<boost::uuids::uuid> id = decodeFirst<boost::uuids::uuid>({"movieID", "movieId", "id"}, page);
    if (!id) {
        return std::nullopt;
    }
    return AdminContentMovieListItem(*id, decodeFirst<std::string>({"title"}, page),
                                     decodeFirst<std::int64_t>({"viewerCount"}, page), decodeDate({"lastPlayedAt"}, page),
                                     decodeFirst<std::int64_t>({"totalRuntimeMinutes", "runtimeMinutes"}, page));
}

} // namespace

AdminContentViewerItem AdminContentViewerItem::decode(const JsonReader& reader)
{
    requireObject(reader);
    const std::optional<User> user = decodeNested<User>(reader, "user");
    std::optional<boost::uuids::uuid> userID = decodeFirst<boost::uuids::uuid>({"userID", "userId"}, reader);
    // The row's own keys win; the nested account only fills a gap. This has to run before the row
    // identifier is chosen below, which may fall back on userID.
    if (!userID && user) {
        userID = user->id();
    }
    const std::optional<boost::uuids::uuid> ownID = decodeFirst<boost::uuids::uuid>({"id"}, reader);
    // A row with "id" A and "userID" B keeps both; with only "userID" B, both fields become B.
    // With only "id" A, userID stays empty, since the row identifier is not taken for a person's.
    const boost::uuids::uuid id = idOrRandom(ownID ? ownID : userID);
    std::optional<std::string> userEmail = decodeFirst<std::string>({"userEmail", "user_email"}, reader);
    if (!userEmail && user) {
        userEmail = user->email();
    }
    std::optional<std::string> userDisplayName =
        decodeFirst<std::string>({"userDisplayName", "user_display_name"}, reader);
    if (!userDisplayName && user) {
        userDisplayName = user->displayName();
    }
    return AdminContentViewerItem(id, userID, std::move(userEmail), std::move(userDisplayName),
                                  decodeFirst<std::int64_t>({"runtimeMinute", "totalRuntimeMinutes"}, reader),
                                  decodeDate({"lastPlayedAt"}, reader));
}

void AdminContentViewerItem::encode(JsonWriter& writer) const
{
    // The nested "user" is not written back, because decode has already merged what it needs from
    // it into the three user fields.
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "userID", userID);
    writer.encodeIfPresent("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminContentEpisodeListItem AdminContentEpisodeListItem::decode(const JsonReader& reader)
{
    requireObject(reader);
    const std::optional<boost::uuids::uuid> episodeID =
        decodeFirst<boost::uuids::uuid>({"episodeID", "episodeId"}, reader);
    const std::optional<boost::uuids::uuid> ownID = decodeFirst<boost::uuids::uuid>({"id"}, reader);
    // Here "id" comes before the specific key, the reverse of the movie and show rows. The episode
    // identifier is kept apart in episodeID, so it is not lost when the two differ.
    return AdminContentEpisodeListItem(
        idOrRandom(ownID ? ownID : episodeID), episodeID, decodeFirst<std::string>({"episodeTitle", "title"}, reader),
        decodeFirst<std::int64_t>({"seasonNumber"}, reader), decodeFirst<std::int64_t>({"episodeNumber"}, reader),
        decodeFirst<std::int64_t>({"viewerCount"}, reader), decodeDate({"lastPlayedAt"}, reader),
        decodeFirst<std::int64_t>({"runtimeMinute", "totalRuntimeMinutes"}, reader));
}

void AdminContentEpisodeListItem::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "episodeID", episodeID);
    writer.encodeIfPresent("episodeTitle", episodeTitle);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
    writer.encodeIfPresent("viewerCount", viewerCount);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
}

AdminContentMovieViewerPage AdminContentMovieViewerPage::decode(const JsonReader& reader)
{
    // Everything but an object comes here, so the vector decoding is left to judge whether the
    // value is a list of rows.
    if (reader.kind() != JsonReader::Kind::object) {
        auto items = reader.decode<std::vector<AdminContentViewerItem>>();
        // The count is taken before the move: arguments are evaluated in no fixed order, so
        // items.size() inside the call could see an emptied vector.
        const std::size_t rows = items.size();
        return AdminContentMovieViewerPage(std::nullopt, std::nullopt, std::move(items), singlePage(rows));
    }
    // This list has to cover the keys read below, including those of decodeMovieSummary and
    // topLevelPaging. A key added there but not here would make a page holding only that key fail.
    requireAnyKey(reader,
                  {"movie", "content", "stats", "items", "viewers", "users", "metadata", "viewersMetadata", "page", "per",
                   "total", "pageCount", "movieID", "movieId", "id", "title", "viewerCount", "lastPlayedAt",
                   "totalRuntimeMinutes", "runtimeMinutes"},
                  "Not an analytics viewer page.");
    std::optional<AdminContentMovieListItem> movie = pagePart<AdminContentMovieListItem>(reader, {"movie", "content"});
    // Reached only when neither key holds a value, since a nested movie that does not read has
    // already failed the page.
    if (!movie) {
        movie = decodeMovieSummary(reader);
    }
    auto stats = pagePart<AdminContentAggregateStats>(reader, {"stats"});
    // Missing rows become an empty list, so an object with nothing but "stats" still reads as a
    // page.
    auto items = pagePart<std::vector<AdminContentViewerItem>>(reader, {"items", "viewers", "users"})
                     .value_or(std::vector<AdminContentViewerItem>());
    std::optional<AdminAnalyticsPageMetadata> metadata =
        pagePart<AdminAnalyticsPageMetadata>(reader, {"metadata", "viewersMetadata"});
    // Must follow the reading of the rows, whose number supplies the defaults for "per" and
    // "total".
    if (!metadata) {
        metadata = topLevelPaging(reader, items.size());
    }
    return AdminContentMovieViewerPage(std::move(movie), std::move(stats), std::move(items), std::move(*metadata));
}

void AdminContentMovieViewerPage::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("movie", movie);
    writer.encodeIfPresent("stats", stats);
    writer.encode("items", items);
    // Always written, so paging that decode made up is stated outright and a later decode takes it
    // from "metadata".
    writer.encode("metadata", metadata);
}

AdminContentShowEpisodesPage AdminContentShowEpisodesPage::decode(const JsonReader& reader)
{
    if (reader.kind() != JsonReader::Kind::object) {
        auto items = reader.decode<std::vector<AdminContentEpisodeListItem>>();
        const std::size_t rows = items.size();
        return AdminContentShowEpisodesPage(std::nullopt, std::nullopt, std::move(items), singlePage(rows));
    }
    // Shorter than the movie page's list because a show has no top-level form: an object with only
    // "id" and "title" fails here.
    requireAnyKey(reader,
                  {"show", "content", "stats", "items", "episodes", "metadata", "page", "per", "total", "pageCount"},
                  "Not an analytics episode page.");
    auto show = pagePart<AdminContentShowListItem>(reader, {"show", "content"});
    auto stats = pagePart<AdminContentAggregateStats>(reader, {"stats"});
    auto items = pagePart<std::vector<AdminContentEpisodeListItem>>(reader, {"items", "episodes"})
                     .value_or(std::vector<AdminContentEpisodeListItem>());
    // Only "metadata" is tried; "viewersMetadata" belongs to the movie page.
    std::optional<AdminAnalyticsPageMetadata> metadata = pagePart<AdminAnalyticsPageMetadata>(reader, {"metadata"});
    if (!metadata) {
        metadata = topLevelPaging(reader, items.size());
    }
    return AdminContentShowEpisodesPage(std::move(show), std::move(stats), std::move(items), std::move(*metadata));
}

void AdminContentShowEpisodesPage::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("show", show);
    writer.encodeIfPresent("stats", stats);
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

AdminContentEpisodeViewerPage AdminContentEpisodeViewerPage::decode(const JsonReader& reader)
{
    // A missing part fails the page, but the episode itself is read leniently: an empty object
    // passes and gets a random identifier.
    auto episode = reader.decode<AdminContentEpisodeListItem>("episode");
    auto items = reader.decode<std::vector<AdminContentViewerItem>>("items");
    auto metadata = reader.decode<AdminAnalyticsPageMetadata>("metadata");
    return AdminContentEpisodeViewerPage(std::move(episode), std::move(items), std::move(metadata));
}

void AdminContentEpisodeViewerPage::encode(JsonWriter& writer) const
{
    writer.encode("episode", episode);
    writer.encode("items", items);
    writer.encode("metadata", metadata);
}

} // namespace Vantrel
