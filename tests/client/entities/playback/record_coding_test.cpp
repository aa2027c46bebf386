// Coding rules every personal-list and trailer record shares: how server keys are matched, and
// that what is written reads back equal.

#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/playback/ContinueWatchingItem.h"
#include "client/domain/entities/playback/HistoryEntry.h"
#include "client/domain/entities/playback/LocalTrailerPlayback.h"
#include "client/domain/entities/playback/ProgressAndRatingUpdates.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"
#include "client/domain/entities/show/RecentEpisodes.h"

#include <functional>

using namespace Vantrel;
using namespace Vantrel::ShowTesting;

namespace RecordCodingTests {

namespace {

// Gives just a title, genres and videos, so the records that embed it also carry a movie whose
// other optional fields are unset.
const std::string movieJSON = R"({"title":"Night Train","genres":["Thriller"],"videos":[]})";
// One variant and one audio track, with some optionals left out (the track's id and language, the
// variant's isIMAX), so the round trips meet both set and unset fields inside the lists.
const std::string playbackJSON = R"({"kind":"hls","trailerAssetID":)" + quotedID(0xAB) +
                                 R"(,"streamIdentifier":"t-1","videoVariants":[{"id":)" + quotedID(3) +
                                 R"(,"name":"HD","details":"1080p","hasHDR":true}],"audioTracks":[{"identifier":"eng",)"
                                 R"("details":"stereo","channels":"2.0","hasAtmos":false}]})";

/// Whether the snake-case decoder finds the field that `read` looks at; a missing required key
/// counts as not found, any other failure fails the test.
template <class T>
std::function<bool()> found(std::string json, std::function<bool(const T&)> read = [](const T&) { return true; })
{
    // The closure outlives this call, so it takes ownership of the text and the reader by move.
    // Nothing is decoded until isFound() is called, which puts a failure under the trace of its
    // own row.
    return [json = std::move(json), read = std::move(read)] {
        try {
            // With the default reader, a decode that succeeds is enough, which suits a required
            // key. An optional key needs a reader of its own, because a record decodes without
            // error when that key goes unmatched.
            return read(snakeCaseDecoder().decode<T>(json));
        } catch (const DecodingError& error) {
            // A row that expects false could otherwise pass for the wrong reason, such as a
            // malformed date. Checking the kind makes such an error fail the test even though
            // false is still returned.
            EXPECT_EQ(error.kind(), DecodingError::Kind::keyNotFound) << error.debugDescription();
            return false;
        }
    };
}

// Decodes the text, encodes the result and decodes that again, then compares the two values. The
// texts themselves may differ: an ISO date comes back as seconds and the keys come back sorted.
template <class T>
void expectRoundTrip(const std::string& json)
{
    SCOPED_TRACE(json);
    const T first = snakeCaseDecoder().decode<T>(json);
    EXPECT_EQ(snakeCaseDecoder().decode<T>(encoded(first)), first);
}

} // namespace

// The server's decoder converts snake_case keys; a key ending in "ID" or "URL" has capitals
// inside a word, so only its exact spelling reaches the field.
TEST(RecordCodingTest, IdentifierKeysMatchOnlyAsSpelled)
{
    // Supplies the other members the episode records are given, so that the identifier is what
    // goes missing in those rows.
    const std::string episode = R"("seasonNumber":1,"episodeNumber":2)";
    // Conversion turns movie_id into movieId, which is not the field name movieID, so the required
    // key is reported missing. By contrast last_played_at becomes lastPlayedAt and matches. In the
    // rows that expect true, identifiers and addresses keep their exact spelling, so that the
    // converted keys decide the outcome. Some rows test several keys at once: the season_number
    // row needs seasonNumber to be 1 and still_path to have reached stillPath.
    const struct {
        const char* key;
        std::function<bool()> isFound;
        bool expected;
    } cases[] = {
        {"movie_id", found<HistoryEntry>(R"({"movie_id":)" + quotedID(9) + R"(,"runtimeMinute":1})"), false},
        {"movie_id", found<WatchlistItem>(R"({"movie_id":)" + quotedID(9) + R"(,"movie":)" + movieJSON + "}"), false},
        {"episode_id", found<ShowEpisodeSummary>(R"({"episode_id":)" + quotedID(2) + "," + episode + "}"), false},
        {"episode_id",
         found<RecentEpisode>(R"({"episode_id":)" + quotedID(2) + "," + episode + R"(,"title":"Low Tide"})"), false},
        {"show_id", found<ShowWatchlistItem>(R"({"show_id":)" + quotedID(1) + R"(,"show":)" +
                                             minimalShowItemJSON() + "}"),
         false},
        {"trailer_asset_id",
         found<TrailerPlaybackMetadata>(R"({"kind":"hls","trailer_asset_id":)" + quotedID(0xAB) +
                                        R"(,"streamIdentifier":"t-1"})"),
         false},
        {"playback_url",
         found<TrailerStreamSession>(R"({"playback_url":"https://media.example/t.m3u8","expiresAt":1})"), false},
        {"season_number",
         found<RecentEpisode>(R"({"episodeID":)" + quotedID(2) +
                              R"(,"season_number":1,"episode_number":2,"title":"Low Tide","still_path":"/s.jpg"})",
                              [](const RecentEpisode& e) { return e.seasonNumber == 1 && e.stillPath.has_value(); }),
         true},
        {"last_played_at",
         found<ShowHistoryEntry>(R"({"showID":)" + quotedID(1) + R"(,"episodeID":)" + quotedID(2) +
                                     R"(,"runtime_minute":4,"last_played_at":1700000000,"my_rating":3,"episode":)" +
                                     episodeSummaryJSON() + "}",
                                 [](const ShowHistoryEntry& e) { return e.lastPlayedAt.has_value() && e.myRating; }),
         true},
        {"last_played_at",
         found<HistoryEntry>(R"({"movieID":)" + quotedID(9) + R"(,"runtime_minute":4,"last_played_at":1700000000})",
                             [](const HistoryEntry& e) { return e.lastPlayedAt.has_value(); }),
         true},
        {"added_at",
         found<ShowWatchlistItem>(R"({"showID":)" + quotedID(1) + R"(,"added_at":1700000000,"show":)" +
                                      minimalShowItemJSON() + "}",
                                  [](const ShowWatchlistItem& e) { return e.addedAt.has_value(); }),
         true},
        {"expires_at",
         found<TrailerStreamSession>(R"({"playbackURL":"https://media.example/t.m3u8","expires_at":1,"renew_after":0})",
                                     [](const TrailerStreamSession& s) { return s.renewAfter.has_value(); }),
         true},
        {"resume_marker_created_at",
         found<ProgressUpdateRequest>(R"({"runtime_minute":0,"resume_marker_created_at":1700000000})",
                                      [](const ProgressUpdateRequest& r) { return r.resumeMarkerCreatedAt.has_value(); }),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.isFound(), c.expected);
    }
}

namespace {

// Takes a complete JSON value, quotes included, because it is spliced directly after a key's
// colon. A bare number would fit the same places.
void expectRecordsRoundTrip(const std::string& fraction)
{
    // One text serves both the show history entry and the show continue-watching item, and is
    // nested again in the unified item below. The movie text that follows is shared in the same
    // way, so a change to either affects several records.
    const std::string showEntry = "{" + episodeProgressMembers() + R"(,"show":)" + showItemJSON() + "}";
    const std::string movieEntry = R"({"movieID":)" + quotedID(9) + R"(,"runtimeMinute":12,"lastPlayedAt":)" +
                                   fraction + R"(,"myRating":4,"movie":)" + movieJSON + "}";

    expectRoundTrip<ShowListItem>(showItemJSON());
    expectRoundTrip<ShowListPage>(R"({"items":[)" + showItemJSON() + R"(],"metadata":{"page":2,"per":1,"total":3,"pageCount":3}})");
    // Holds both date forms in one episode: createdAt is a number ending in .75, while updatedAt
    // takes the text form passed in.
    expectRoundTrip<RecentEpisodesPage>(
        R"({"items":[{"show":)" + showItemJSON() + R"(,"episodes":[{"episodeID":)" + quotedID(2) +
        R"(,"seasonNumber":1,"episodeNumber":2,"title":"Low Tide","overview":"O","airDate":"2024-05-01","runtime":50,)"
        R"("stillPath":"/s.jpg","createdAt":1700000000.75,"updatedAt":)" +
        fraction + R"(}]}],"metadata":{"page":1,"per":10,"total":1,"pageCount":1}})");
    expectRoundTrip<ShowEpisodeSummary>(episodeSummaryJSON());
    expectRoundTrip<ShowHistoryEntry>(showEntry);
    expectRoundTrip<ShowContinueWatchingItem>(showEntry);
    expectRoundTrip<ShowWatchlistItem>(R"({"showID":)" + quotedID(1) + R"(,"addedAt":)" + fraction +
                                       R"(,"myRating":2,"show":)" + showItemJSON() + "}");
    expectRoundTrip<HistoryEntry>(movieEntry);
    expectRoundTrip<WatchlistItem>(R"({"movieID":)" + quotedID(9) + R"(,"addedAt":)" + fraction +
                                   R"(,"myRating":4,"movie":)" + movieJSON + "}");
    expectRoundTrip<ContinueWatchingItem>(movieEntry);
    // The kind goes together with the member that carries the item: "movie" with movieItem here,
    // "show" with showItem in the next call.
    expectRoundTrip<UnifiedContinueWatchingItem>(R"({"kind":"movie","movieItem":)" + movieEntry + "}");
    expectRoundTrip<UnifiedContinueWatchingItem>(R"({"kind":"show","showItem":)" + showEntry + "}");
    expectRoundTrip<TrailerPlaybackMetadata>(playbackJSON);
    expectRoundTrip<LocalTrailerPlayback>(R"({"site":"YouTube","key":"abc","locale":"en-US","playback":)" +
                                          playbackJSON + "}");
    expectRoundTrip<TrailerStreamSessionRequest>(R"({"playlistPath":"index.m3u8","deviceFingerprint":"d-1"})");
    // The expiry varies with the fraction while the renewal time stays a number, so the two dates
    // of a session are read from different forms.
    expectRoundTrip<TrailerStreamSession>(R"({"playbackURL":"https://media.example/t.m3u8?g=1","expiresAt":)" +
                                          fraction + R"(,"renewAfter":1699999999.25})");
    expectRoundTrip<ProgressUpdateRequest>(
        R"({"runtimeMinute":0,"isNextEpisodeResumeMarker":true,"resumeMarkerCreatedAt":)" + fraction + "}");
    expectRoundTrip<RatingUpdateRequest>(R"({"value":9})");
    expectRoundTrip<MovieRatingEntry>(R"({"movieID":)" + quotedID(9) + R"(,"value":9,"ratedAt":)" + fraction + "}");
    expectRoundTrip<ShowRatingEntry>(R"({"showID":)" + quotedID(1) + R"(,"value":9,"ratedAt":)" + fraction + "}");
    expectRoundTrip<RatedMovieItem>(R"({"movieID":)" + quotedID(9) + R"(,"value":9,"ratedAt":)" + fraction +
                                    R"(,"movie":)" + movieJSON + "}");
    expectRoundTrip<RatedShowItem>(R"({"showID":)" + quotedID(1) + R"(,"value":9,"ratedAt":)" + fraction +
                                   R"(,"show":)" + showItemJSON() + "}");
}

} // namespace

// Stored snapshots and resume markers hold these encoded forms: each full record, with the
// decimal fractions a server writes, reads back equal after it is written as seconds.
TEST(RecordCodingTest, EveryRecordReadsBackEqual)
{
    // The digits are a decimal fraction, not a count of milliseconds: "1" means 0.1 s and "123"
    // means 0.123 s. The whole seconds are 1700000000, so the first pass writes about
    // 1700000000.123. Of these fractions just .5 has an exact binary form; the others must still
    // give an equal date after being written as decimal seconds and parsed again, so they test the
    // rounding on both sides.
    for (const char* digits : {"123", "1", "7", "999", "5"}) {
        SCOPED_TRACE(digits);
        expectRecordsRoundTrip(R"("2023-11-14T22:13:20.)" + std::string(digits) + R"(Z")");
    }
}

} // namespace RecordCodingTests
