/*
 * Turns the rows of a person's started and watchlisted titles from JSON into values and back. Each
 * decode hands the whole row to the last-played movie or episode summary for identifiers and
 * titles, then reads from the same row what the summary does not supply: the playback position or
 * the date added. The row's own identifier needs the summary first, because its fallback is the
 * movie or show identifier found there. The encoders write flat keys only, never the nested
 * objects that decoding also accepts.
 */
#include "client/domain/entities/analytics/AdminUserCollections.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"
#include "client/domain/entities/analytics/AdminUserAnalytics.h"

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::JsonWriter;

namespace {

// Order is precedence. "progress" has two uses: a number there is the position itself, an object
// is the nested value that progressOf falls back to.
constexpr Keys collectionProgressKeys = {"progressSeconds", "progress", "progressSec"};
// "createdAt" precedes "updatedAt", the reverse of the summary's last-play keys: a row created on
// 1 March and updated on 5 March counts as added on 1 March.
constexpr Keys collectionAddedKeys = {"addedAt", "createdAt", "updatedAt"};

// Tries every flat key before the nested object, so a row with "progressSec" 90 and a "progress"
// object resolving to 60 gives 90.
std::optional<std::int64_t> progressOf(const JsonReader& reader, const std::optional<AdminNestedProgress>& progress)
{
    return orNested(decodeInt(collectionProgressKeys, reader), progress,
                    [](const AdminNestedProgress& p) { return p.resolvedProgressSeconds(); });
}

/// The row's own "id", else its reference, else a new random identifier.
boost::uuids::uuid rowID(const JsonReader& reader, const std::optional<boost::uuids::uuid>& reference)
{
    const std::optional<boost::uuids::uuid> own = decodeFirst<boost::uuids::uuid>({"id"}, reader);
    // A random identifier differs at each decode, so the same row read twice without "id" or
    // reference compares unequal. Encoding writes the identifier, which fixes it from then on.
    return idOrRandom(own ? own : reference);
}

} // namespace

AdminUserMovieProgress AdminUserMovieProgress::decode(const JsonReader& reader)
{
    // The movie's fields follow the rules of the person's last movie.
    AdminUserMovieSummary movie = AdminUserMovieSummary::decode(reader);
    const auto progress = decodeNested<AdminNestedProgress>(reader, "progress");
    // Arguments are evaluated in no fixed order; only the title is moved from, so the identifier
    // can be read twice in this list.
    return AdminUserMovieProgress(rowID(reader, movie.movieID), movie.movieID, std::move(movie.movieTitle),
                                  movie.runtimeMinute, progressOf(reader, progress), movie.lastPlayedAt);
}

// Each key is the first name its decoder tries, so a written row reads back without reaching an
// alias or a nested object.
void AdminUserMovieProgress::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "movieID", movieID);
    writer.encodeIfPresent("movieTitle", movieTitle);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("progressSeconds", progressSeconds);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminUserEpisodeProgress AdminUserEpisodeProgress::decode(const JsonReader& reader)
{
    // The episode's fields follow the rules of the person's last episode.
    AdminUserEpisodeSummary episode = AdminUserEpisodeSummary::decode(reader);
    const auto progress = decodeNested<AdminNestedProgress>(reader, "progress");
    // The fallback is the show's identifier, not the episode's, so rows of one show are told apart
    // by the episode fields.
    return AdminUserEpisodeProgress(rowID(reader, episode.showID), episode.showID, std::move(episode.showTitle),
                                    episode.episodeID, episode.seasonNumber, episode.episodeNumber,
                                    std::move(episode.episodeTitle), episode.runtimeMinute,
                                    progressOf(reader, progress), episode.lastPlayedAt);
}

void AdminUserEpisodeProgress::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("showTitle", showTitle);
    CatalogCoding::encodeOptionalUUID(writer, "episodeID", episodeID);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
    writer.encodeIfPresent("episodeTitle", episodeTitle);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("progressSeconds", progressSeconds);
    writer.encodeIfPresent("lastPlayedAt", lastPlayedAt);
}

AdminUserWatchlistMovie AdminUserWatchlistMovie::decode(const JsonReader& reader)
{
    // The summary also reads a runtime and a last play; both are dropped here.
    AdminUserMovieSummary movie = AdminUserMovieSummary::decode(reader);
    return AdminUserWatchlistMovie(rowID(reader, movie.movieID), movie.movieID, std::move(movie.movieTitle),
                                   decodeDate(collectionAddedKeys, reader));
}

void AdminUserWatchlistMovie::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "movieID", movieID);
    writer.encodeIfPresent("movieTitle", movieTitle);
    writer.encodeIfPresent("addedAt", addedAt);
}

AdminUserWatchlistShow AdminUserWatchlistShow::decode(const JsonReader& reader)
{
    // The episode summary serves for shows because it accepts a plain "title" or "name" as the
    // show's title; its episode half is ignored.
    AdminUserEpisodeSummary show = AdminUserEpisodeSummary::decode(reader);
    return AdminUserWatchlistShow(rowID(reader, show.showID), show.showID, std::move(show.showTitle),
                                  decodeDate(collectionAddedKeys, reader));
}

void AdminUserWatchlistShow::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("showTitle", showTitle);
    writer.encodeIfPresent("addedAt", addedAt);
}

} // namespace Vantrel
