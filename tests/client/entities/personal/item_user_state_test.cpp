/*
 * Pins the JSON form of the movie and show user states by comparing decoded text with values built
 * by hand, then encoding those values and reading them back. Each JSON text has a builder that
 * mirrors it, so a change to one needs the same change in the other. The failure test starts
 * mostly from the small movie text that is known to decode and alters it through withMember, which
 * ties a rejection to the altered member. The last test checks the text form of the component
 * names on its own.
 */
#include "client/entities/show/show_test_support.h"

#include "client/domain/entities/personal/ItemUserState.h"

using namespace Vantrel;
using namespace Vantrel::ShowTesting;
using Component = ItemUserStatePartialError::Component;

namespace {

// Most cases below are this text with a member changed, so it has to stay decodable: if it broke,
// the failure cases would still pass, but for the wrong reason.
const std::string bareMovieJSON = R"({"version":1,"movieID":)" + quotedID(9) +
                                  R"(,"fetchedAt":1700000000,"revision":"r1","downloads":[],"partialErrors":[]})";

MovieUserState bareMovie()
{
    // The four nullopt arguments are watchlist, rating, progress and media request, in that order;
    // the two empty lists are downloads and partial errors.
    return MovieUserState(1, uuidOf(9), secondsAfter1970(1'700'000'000), "r1", std::nullopt, std::nullopt,
                          std::nullopt, std::nullopt, {}, {});
}

/// Every part present, as the server spells it (snake-case keys where it may).
std::string fullMovieJSON()
{
    // Dates come in three spellings on purpose: whole seconds, ISO text, and ISO text with a
    // fraction. 1700000000 and 2023-11-14T22:13:20Z are the same moment. The identifier keys
    // movieID, requestID and jobID keep their capitals even here, because the snake-case form of
    // such a key is rejected, as the failure cases show. The second download carries nothing but
    // its two required members.
    return R"({"version":3,"movieID":)" + quotedID(9) +
           R"(,"fetched_at":"2023-11-14T22:13:20Z","revision":"r2",)"
           R"("watchlist":{"is_in_watchlist":true,"added_at":1600000000},)"
           R"("rating":{"value":8,"ratedAt":"2023-11-14T22:13:20.123Z"},)"
           R"("progress":{"runtimeMinute":42,"last_played_at":1700000000},)"
           R"("media_request":{"requestID":)" + quotedID(1) +
           R"(,"status":"partiallyAvailable","requested_by_current_user":false,"updatedAt":1700000001},)"
           R"("downloads":[{"jobID":)" + quotedID(2) +
           R"(,"status":"preparing","stage":"remuxing","progress":0.25,"updatedAt":1700000002},)"
           R"({"jobID":)" + quotedID(3) + R"(,"status":"archived"}],)"
           R"("partial_errors":[{"component":"media_request","code":"upstream_timeout","retryable":true}]})";
}

MovieUserState fullMovie()
{
    // The second argument of secondsAfter1970 is milliseconds, so 123 matches the ".123Z" of
    // ratedAt. A nullopt stands where the JSON text sends no such member, as for the whole tail of
    // the archived download.
    return MovieUserState(
        3, uuidOf(9), secondsAfter1970(1'700'000'000), "r2", ItemUserWatchlistState(true, secondsAfter1970(1'600'000'000)),
        ItemUserRatingState(8, secondsAfter1970(1'700'000'000, 123)),
        MovieUserState::Progress(42, secondsAfter1970(1'700'000'000)),
        ItemMediaRequestState(uuidOf(1), "partiallyAvailable", false, std::nullopt, secondsAfter1970(1'700'000'001)),
        {ItemOfflineDownloadState(uuidOf(2), "preparing", "remuxing", 0.25, std::nullopt, std::nullopt, std::nullopt,
                                  secondsAfter1970(1'700'000'002)),
         ItemOfflineDownloadState(uuidOf(3), "archived", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt)},
        {ItemUserStatePartialError(Component::mediaRequest, "upstream_timeout", true)});
}

// The episode and its download share the identifier quotedID(2) and the same season and episode
// numbers. Two keys are in snake case and the rest in camel case, so one text exercises both
// spellings.
const std::string showJSON = R"({"version":1,"showID":)" + quotedID(1) +
                             R"(,"fetchedAt":1700000000,"revision":"s1","progress":{"episodes":[{"episodeID":)" +
                             quotedID(2) + R"(,"seasonNumber":2,"episodeNumber":5,"runtimeMinute":17,)"
                             R"("is_next_episode_resume_marker":true}],"has_more":true},)"
                             R"("downloads":[{"jobID":)" + quotedID(3) + R"(,"status":"ready","episodeID":)" +
                             quotedID(2) + R"(,"seasonNumber":2,"episodeNumber":5}],"partialErrors":[]})";

ShowUserState show()
{
    // Watchlist, rating and media request are absent, which shows that a show state needs none of
    // them. The nullopt closing the episode progress is a member the JSON text leaves out.
    return ShowUserState(
        1, uuidOf(1), secondsAfter1970(1'700'000'000), "s1", std::nullopt, std::nullopt,
        ShowUserState::Progress({ShowUserState::EpisodeProgress(uuidOf(2), 2, 5, 17, true, std::nullopt)}, true),
        std::nullopt,
        {ItemOfflineDownloadState(uuidOf(3), "ready", std::nullopt, std::nullopt, uuidOf(2), 2, 5, std::nullopt)}, {});
}

} // namespace

TEST(ItemUserStateTest, DecodesStatesAndReadsTheirEncodingBackEqual)
{
    struct Case {
        const char* label;
        std::string json;
        MovieUserState expected;
    };
    // Null and absent have to give the same value for an optional part, so the second case expects
    // the plain bareMovie().
    const Case cases[] = {
        {"only the six required keys", bareMovieJSON, bareMovie()},
        {"null parts are absent",
         withMember(withMember(withMember(bareMovieJSON, "watchlist", "null"), "rating", "null"), "mediaRequest", "null"),
         bareMovie()},
        {"every part, snake-case keys", fullMovieJSON(), fullMovie()},
        {"unknown keys ignored", withMember(bareMovieJSON, "etag", R"("x")"), bareMovie()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const MovieUserState decoded = snakeCaseDecoder().decode<MovieUserState>(c.json);
        EXPECT_EQ(decoded, c.expected);
        // Compared with the decoded value rather than the text, since key spelling and date format
        // may change on the way out: "fetched_at" is read, but "fetchedAt" is written.
        EXPECT_EQ(roundTripped(decoded), decoded);
    }

    // Absent parts are left out, lists always written.
    const auto written = std::get<AnyCodable::Object>(plainDecoder().decode<AnyCodable>(encoded(bareMovie())).value());
    std::vector<std::string> keys;
    for (const auto& [key, value] : written) {
        keys.push_back(key);
    }
    // The vectors are compared element by element, so this relies on the object yielding its keys
    // in ascending order as well as on their number. A part written as null would show up here as
    // a seventh key.
    EXPECT_EQ(keys, (std::vector<std::string>{"downloads", "fetchedAt", "movieID", "partialErrors", "revision", "version"}));
    MovieUserState unrated = fullMovie();
    unrated.rating.reset();
    // This searches the whole text, not just the keys. It holds because nothing else in
    // fullMovie() contains "rating"; giving it a partial error for the rating component would
    // break the check.
    EXPECT_EQ(encoded(unrated).find("rating"), std::string::npos);
    EXPECT_EQ(roundTripped(unrated), unrated);
    // The component is a value, not a key, so it keeps its underscore although the encoder writes
    // its keys in camel case.
    EXPECT_NE(encoded(fullMovie()).find(R"("component":"media_request")"), std::string::npos);

    // Every field counts, the time the server assembled the state included.
    MovieUserState later = bareMovie();
    later.fetchedAt += std::chrono::seconds(1);
    EXPECT_NE(later, bareMovie());

    const ShowUserState decodedShow = snakeCaseDecoder().decode<ShowUserState>(showJSON);
    EXPECT_EQ(decodedShow, show());
    // Covers the nested episode list, the resume marker and the episode members of a download,
    // which the movie state does not exercise.
    EXPECT_EQ(roundTripped(decodedShow), decodedShow);

    // No episode to resume, yet more progress on the server.
    const ShowUserState nothingToResume =
        snakeCaseDecoder().decode<ShowUserState>(withMember(showJSON, "progress", R"({"episodes":[],"hasMore":true})"));
    EXPECT_TRUE(nothingToResume.progress->episodes.empty());
    EXPECT_TRUE(nothingToResume.progress->hasMore);
}

TEST(ItemUserStateTest, AnyMissingOrMistypedRequiredValueFailsTheState)
{
    const std::string full = fullMovieJSON();
    struct Case {
        const char* label;
        std::string json;
    };
    // Three rules are mixed here. Required members accept neither absence nor null, unlike the
    // optional parts, for which null is fine. Identifier keys must be spelled exactly, so both
    // movie_id and movieId fail. An optional part that is present must be complete and correctly
    // typed: "42" is not turned into the number 42, and a watchlist with just a date fails the
    // whole state instead of being dropped.
    const Case cases[] = {
        {"movie_id instead of movieID", withMember(withMember(bareMovieJSON, "movieID", ""), "movie_id", quotedID(9))},
        {"movieId", withMember(withMember(bareMovieJSON, "movieID", ""), "movieId", quotedID(9))},
        {"no partialErrors", withMember(bareMovieJSON, "partialErrors", "")},
        {"null downloads", withMember(bareMovieJSON, "downloads", "null")},
        {"no version", withMember(bareMovieJSON, "version", "")},
        {"revision missing", withMember(bareMovieJSON, "revision", "")},
        {"fetchedAt unreadable", withMember(bareMovieJSON, "fetchedAt", R"("yesterday")")},
        {"version as text", withMember(bareMovieJSON, "version", R"("1")")},
        {"malformed movie id", withMember(bareMovieJSON, "movieID", R"("not-a-uuid")")},
        {"component in camel case",
         withMember(bareMovieJSON, "partialErrors", R"([{"component":"mediaRequest","code":"x","retryable":false}])")},
        {"component in capitals",
         withMember(bareMovieJSON, "partialErrors", R"([{"component":"Rating","code":"x","retryable":false}])")},
        {"partial error without retryable",
         withMember(bareMovieJSON, "partialErrors", R"([{"component":"rating","code":"x"}])")},
        {"download job without status", withMember(bareMovieJSON, "downloads", R"([{"jobID":)" + quotedID(2) + "}]")},
        {"download progress as text",
         withMember(bareMovieJSON, "downloads", R"([{"jobID":)" + quotedID(2) + R"(,"status":"ready","progress":"1"}])")},
        {"watchlist without isInWatchlist", withMember(bareMovieJSON, "watchlist", R"({"addedAt":1})")},
        {"rating without value", withMember(bareMovieJSON, "rating", R"({"ratedAt":1})")},
        {"progress as text", withMember(bareMovieJSON, "progress", R"({"runtimeMinute":"42"})")},
        {"media request without requestedByCurrentUser",
         withMember(bareMovieJSON, "mediaRequest", R"({"requestID":)" + quotedID(1) + R"(,"status":"pending"})")},
        {"media request with request_id",
         withMember(bareMovieJSON, "mediaRequest",
                    R"({"request_id":)" + quotedID(1) + R"(,"status":"pending","requestedByCurrentUser":true})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The returned error is ignored, so these cases require a failure but do not fix its kind
        // or path.
        decodingFailure<MovieUserState>(snakeCaseDecoder(), c.json);
    }

    // Each text replaces the whole progress member. An empty episode list was accepted in the test
    // above, so the last case shows that a missing list is not read as an empty one.
    for (const auto& [label, progress] : std::vector<std::pair<std::string, std::string>>{
             {"episode without resume marker",
              R"({"episodes":[{"episodeID":)" + quotedID(2) + R"(,"seasonNumber":1,"episodeNumber":1,"runtimeMinute":1}],"hasMore":false})"},
             {"progress without hasMore", R"({"episodes":[]})"},
             {"progress without episodes", R"({"hasMore":false})"}}) {
        SCOPED_TRACE(label);
        decodingFailure<ShowUserState>(snakeCaseDecoder(), withMember(showJSON, "progress", progress));
    }
    decodingFailure<ShowUserState>(snakeCaseDecoder(), withMember(showJSON, "showID", ""));
}

TEST(ItemUserStateTest, ComponentsAreMatchedByTheirExactRawValue)
{
    const std::pair<Component, const char*> components[] = {
        {Component::watchlist, "watchlist"}, {Component::rating, "rating"},     {Component::progress, "progress"},
        {Component::mediaRequest, "media_request"}, {Component::downloads, "downloads"},
    };
    // Both directions are checked against one table, so a name changed in just one of the two
    // functions is caught.
    for (const auto& [component, text] : components) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rawValue(component), text);
        EXPECT_EQ(itemUserStateComponentFromRawValue(text), component);
    }
    // Near misses: the camel-case enumerator name, other capitals, a hyphen for the underscore,
    // and a singular that is a prefix of "downloads". They yield nullopt rather than the closest
    // component, which agrees with the decoding failures for "mediaRequest" and "Rating" above.
    for (const char* text : {"mediaRequest", "Media_Request", "media-request", "", "download"}) {
        EXPECT_EQ(itemUserStateComponentFromRawValue(text), std::nullopt) << text;
    }
}
