/*
 * Reads per-user statistics, the user list rows and the user detail with its last watched movie
 * and episode. Statistics and users are read under one fixed name each, whereas the two summaries
 * accept several spellings and fall back to nested movie, show, episode and progress objects. The
 * detail decoder combines both styles, calling the summary decoders through `summaryUnder`.
 * Encoding a summary writes flat fields under a single spelling, so the nesting and the aliases of
 * the input are not reproduced.
 */
#include "client/domain/entities/analytics/AdminUserAnalytics.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::JsonWriter;

namespace {

/// A summary under the first of two keys that holds one (null counts as missing); a value that
/// is not an object fails.
template <class Summary>
std::optional<Summary> summaryUnder(const JsonReader& reader, std::string_view key, std::string_view alias)
{
    // The first key wins as soon as it holds an object, even one with nothing useful in it: with
    // "lastMovie" as {} and a filled "lastMovieProgress", the result is the empty summary. An
    // error under the first key leaves the function without trying the alias.
    if (std::optional<Summary> summary = reader.decodeIfPresent<Summary>(key)) {
        return summary;
    }
    return reader.decodeIfPresent<Summary>(alias);
}

} // namespace

// Each member may be missing, but one of the wrong type is not caught here and fails the
// statistics. A missing count stays absent and is not turned into 0.
AdminUserStats AdminUserStats::decode(const JsonReader& reader)
{
    const auto date = [&reader](std::string_view key) { return reader.decodeIfPresent<Date>(key); };
    const auto count = [&reader](std::string_view key) { return reader.decodeIfPresent<std::int64_t>(key); };
    // The locals make the checks run in this order, which constructor arguments would not
    // guarantee. The call below passes three dates and then six counts of one type, so a swapped
    // pair would compile unnoticed.
    auto lastSeenAt = date("lastSeenAt");
    auto lastMovieProgressAt = date("lastMovieProgressAt");
    auto lastShowProgressAt = date("lastShowProgressAt");
    auto movieProgressCount = count("movieProgressCount");
    auto showProgressCount = count("showProgressCount");
    auto movieWatchlistCount = count("movieWatchlistCount");
    auto showWatchlistCount = count("showWatchlistCount");
    auto totalMovieRuntimeMinutes = count("totalMovieRuntimeMinutes");
    auto totalEpisodeRuntimeMinutes = count("totalEpisodeRuntimeMinutes");
    return AdminUserStats(lastSeenAt, lastMovieProgressAt, lastShowProgressAt, movieProgressCount, showProgressCount,
                          movieWatchlistCount, showWatchlistCount, totalMovieRuntimeMinutes, totalEpisodeRuntimeMinutes);
}

// Absent values are omitted while a count of 0 is written, so the difference between unknown and
// zero survives a round trip.
void AdminUserStats::encode(JsonWriter& writer) const
{
    writer.encodeIfPresent("lastSeenAt", lastSeenAt);
    writer.encodeIfPresent("lastMovieProgressAt", lastMovieProgressAt);
    writer.encodeIfPresent("lastShowProgressAt", lastShowProgressAt);
    writer.encodeIfPresent("movieProgressCount", movieProgressCount);
    writer.encodeIfPresent("showProgressCount", showProgressCount);
    writer.encodeIfPresent("movieWatchlistCount", movieWatchlistCount);
    writer.encodeIfPresent("showWatchlistCount", showWatchlistCount);
    writer.encodeIfPresent("totalMovieRuntimeMinutes", totalMovieRuntimeMinutes);
    writer.encodeIfPresent("totalEpisodeRuntimeMinutes", totalEpisodeRuntimeMinutes);
}

AdminUserListItem AdminUserListItem::decode(const JsonReader& reader)
{
    // Both members are required, but "stats" may be an empty object, which gives statistics with
    // every value absent.
    User user = reader.decode<User>("user");
    AdminUserStats stats = reader.decode<AdminUserStats>("stats");
    return AdminUserListItem(std::move(user), std::move(stats));
}

void AdminUserListItem::encode(JsonWriter& writer) const
{
    writer.encode("user", user);
    writer.encode("stats", stats);
}

AdminUserMovieSummary AdminUserMovieSummary::decode(const JsonReader& reader)
{
    requireObject(reader);
    // The nested objects are read once, before the fields, because several fields share them:
    // `movie` backs the identifier, title and runtime, `progress` only the last played date.
    const auto movie = decodeNested<AdminNestedMovie>(reader, "movie");
    const auto progress = decodeNested<AdminNestedProgress>(reader, "progress");
    // Each field pairs the row's own keys with a getter on a nested object as the fallback. A bare
    // "id" on the row is not among the movie identifier's keys, so it is never taken for one; only
    // the nested movie's `id` is used that way.
    return AdminUserMovieSummary(
        orNested(decodeFirst<boost::uuids::uuid>({"movieID", "movieId", "movie_id"}, reader), movie,
                 [](const AdminNestedMovie& m) { return m.id; }),
        orNested(decodeFirst<std::string>({"movieTitle", "title", "name"}, reader), movie,
                 [](const AdminNestedMovie& m) { return m.resolvedTitle(); }),
        orNested(decodeInt(runtimeMinuteKeys, reader), movie, [](const AdminNestedMovie& m) { return m.resolvedRuntimeMinutes(); }),
        orNested(decodeDate(lastPlayedAtKeys, reader), progress,
                 [](const AdminNestedProgress& p) { return p.resolvedLastPlayedAt(); }));
}

// A row read with "movie_id" is written with "movieID", and values found in the nested objects
// come out as the row's own members.
void AdminUserMovieSummary::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeOptionalUUID(writer, "movieID", movieID);
    writer.encodeIfPresent("movieTitle", movieTitle);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminUserEpisodeSummary AdminUserEpisodeSummary::decode(const JsonReader& reader)
{
    requireObject(reader);
    const auto show = decodeNested<AdminNestedShow>(reader, "show");
    // The key "episode" serves two shapes. As an object it supplies the fallbacks for the
    // episode's fields; as a number, such as 5, it gives no nested episode and is picked up below
    // as the episode number.
    const auto episode = decodeNested<AdminNestedEpisode>(reader, "episode");
    const auto progress = decodeNested<AdminNestedProgress>(reader, "progress");
    // Three nested objects stand behind these fields: the show for its identifier and title, the
    // episode for its own identifier, numbers, title and runtime, and the progress for the last
    // played date. The arguments are matched by position, and season and episode number have the
    // same type, so keep their order.
    return AdminUserEpisodeSummary(
        orNested(decodeFirst<boost::uuids::uuid>({"showID", "showId", "show_id"}, reader), show,
                 [](const AdminNestedShow& s) { return s.id; }),
        orNested(decodeFirst<std::string>({"showTitle", "showName", "title", "name"}, reader), show,
                 [](const AdminNestedShow& s) { return s.resolvedTitle(); }),
        orNested(decodeFirst<boost::uuids::uuid>({"episodeID", "episodeId", "episode_id"}, reader), episode,
                 [](const AdminNestedEpisode& e) { return e.id; }),
        orNested(decodeInt({"seasonNumber", "season"}, reader), episode,
                 [](const AdminNestedEpisode& e) { return e.resolvedSeasonNumber(); }),
        orNested(decodeInt({"episodeNumber", "episode"}, reader), episode,
                 [](const AdminNestedEpisode& e) { return e.resolvedEpisodeNumber(); }),
        orNested(decodeFirst<std::string>({"episodeTitle", "title", "name"}, reader), episode,
                 [](const AdminNestedEpisode& e) { return e.resolvedTitle(); }),
        orNested(decodeInt(runtimeMinuteKeys, reader), episode,
                 [](const AdminNestedEpisode& e) { return e.resolvedRuntimeMinutes(); }),
        orNested(decodeDate(lastPlayedAtKeys, reader), progress,
                 [](const AdminNestedProgress& p) { return p.resolvedLastPlayedAt(); }));
}

// Show and episode values end up side by side in one flat object, hence the prefixed title and
// identifier names that keep the two apart.
void AdminUserEpisodeSummary::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("showTitle", showTitle);
    CatalogCoding::encodeOptionalUUID(writer, "episodeID", episodeID);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
    writer.encodeIfPresent("episodeTitle", episodeTitle);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminUserDetail AdminUserDetail::decode(const JsonReader& reader)
{
    // The user and the statistics are required and checked first; either one failing fails the
    // detail before the summaries are looked at.
    User user = reader.decode<User>("user");
    AdminUserStats stats = reader.decode<AdminUserStats>("stats");
    // A user without a last movie or episode is valid and leaves that summary absent. A summary
    // that is present but not an object still fails the whole detail, since nothing here catches
    // the error.
    auto lastMovie = summaryUnder<AdminUserMovieSummary>(reader, "lastMovie", "lastMovieProgress");
    auto lastEpisode = summaryUnder<AdminUserEpisodeSummary>(reader, "lastEpisode", "lastEpisodeProgress");
    return AdminUserDetail(std::move(user), std::move(stats), std::move(lastMovie), std::move(lastEpisode));
}

} // namespace Vantrel
