/*
 * Runs RemoteRecommendationsRepository against a loopback HTTP server and checks both directions:
 * the method, path, query, headers and body that go out, and the values decoded from scripted
 * replies. Each test first registers its replies by method and path, then runs the repository's
 * task on the fixture's main loop and inspects the last request the server recorded. The final
 * test covers replies that are valid JSON but do not fit the expected types.
 */
#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/data/remote/RemoteRecommendationsRepository.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "network/coding/CodingError.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Testing::RecordedRequest;
using Testing::ScriptedReply;
using VantrelNetwork::NetworkError;

// One key is written in snake case and the others in camel case, so reading this profile exercises
// both spellings. Its "stored" text and decade 1990 differ from the draft saved later, which keeps
// the two apart.
const std::string profileJSON =
    R"({"favorite_genres":["Drama"],"avoidGenres":[],"favoriteTopics":[],"avoidTopics":[],"favoritePeople":[],)"
    R"("avoidPeople":[],"preferredOriginalLanguages":[],"avoidOriginalLanguages":[],"preferredDecades":[1990],)"
    R"("movieRuntimeBuckets":[],"showLengthPreference":["ongoing"],"allowAdult":false,"moodPreferences":[],)"
    R"("freeformLikes":"stored","freeformDislikes":"","likedExamples":[],"dislikedExamples":[]})";
// A complete object without a surrounding key, so replies can splice it in after "metadata":.
const std::string metadataJSON = R"({"generated_at":1709287200,"cache_hit":false,"strategy":"s","profile_version":1})";
// Must end with the closing brace: the last test cuts off that one character to append another
// field.
const std::string intentJSON =
    R"({"summary":"s","mediaPreference":"mixed","desiredGenres":[],"avoidedGenres":[],"desiredTopics":[],)"
    R"("avoidedTopics":[],"desiredTone":[],"avoidedTone":[],"confidence":0.5})";

// Starts each test with its own server, loop and repository, so scripted replies and recorded
// requests do not carry over.
class RemoteRecommendationsRepositoryTest : public ::testing::Test {
protected:
    // Declared before the repository, which takes its client from it during construction; members
    // are initialised in this order and destroyed in reverse.
    AccountTesting::LoopbackAPI api;
    CatalogTesting::MainLoop main;
    // The two directions differ: the encoder keeps field names as they are, while the decoder is
    // the snake case one. This is why expected bodies below say "includeReasons" although replies
    // may say "reason_bullets".
    RemoteRecommendationsRepository repository{
        api.authenticatedClient(), AccountTesting::encoderOf(VantrelNetwork::KeyEncodingStrategy::useDefaultKeys),
        AccountTesting::snakeCaseDecoder()};

    // Returns a copy, so a test can keep it while making further requests. At least one request
    // must have been recorded, as back() on an empty list is undefined.
    RecordedRequest lastRequest() const { return api.server.requests().back(); }

    // Runs the task and hands back whatever it threw, of any type, so the caller can examine it
    // later. If the task succeeds, the test is marked as failed and the result is null.
    template <class T>
    std::exception_ptr failure(Architecture::Task<T> task)
    {
        try {
            main.run(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "the call succeeded";
        return nullptr;
    }
};

TEST_F(RemoteRecommendationsRepositoryTest, TheProfileIsReadSavedAndCleared)
{
    // All three operations share this path, so the HTTP method alone selects the reply.
    const std::string path = "/api/me/recommendation-preferences";
    api.server.on("GET", path, ScriptedReply::json(profileJSON));
    api.server.on("PUT", path, ScriptedReply::json(profileJSON));
    api.server.on("DELETE", path, ScriptedReply::withStatus(204));

    const RecommendationPreferencesPayload read = main.run(repository.fetchPreferences());
    EXPECT_EQ(read.freeformLikes, "stored");
    // Shows that the profile is requested through the authenticated client and not anonymously.
    EXPECT_EQ(lastRequest().header("Authorization"), "Bearer stored-active");

    // The reply is what comes back, not what was sent.
    RecommendationPreferencesPayload draft = RecommendationPreferencesPayload::empty();
    draft.freeformLikes = "draft";
    draft.preferredDecades = {1980};
    // The server answers the PUT with the stored profile, so a repository that simply returned its
    // argument would give "draft" and fail.
    EXPECT_EQ(main.run(repository.savePreferences(draft)), read);
    // Copied here so the checks below keep referring to the PUT.
    const RecordedRequest put = lastRequest();
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(put.body, AccountTesting::encoded(draft));
    EXPECT_NE(put.body.find(R"("allowAdult":false,"avoidGenres":[])"), std::string::npos); // field names, sorted

    main.run(repository.clearPreferences());
    EXPECT_EQ(lastRequest().method, "DELETE");
    EXPECT_EQ(lastRequest().body, "");
}

TEST_F(RemoteRecommendationsRepositoryTest, RecommendedListsBuildTheirQueryFromTheArguments)
{
    // The movie list holds one item and the show list none, so the item counts below reveal which
    // endpoint answered.
    api.server.on("GET", "/api/movies/recommended",
                  ScriptedReply::json(R"({"items":[{"rank":1,"score":1,"reason_bullets":[],"movie":{"title":"A"}}],)"
                                      R"("metadata":)" + metadataJSON + "}"));
    api.server.on("GET", "/api/shows/recommended",
                  ScriptedReply::json(R"({"items":[],"metadata":)" + metadataJSON + "}"));
    struct Case {
        std::optional<std::int64_t> limit;
        std::optional<std::string> locale;
        bool includeReasons;
        bool refresh;
        std::string query;
    };
    // Limits are pulled into 1 to 50: 0 and -3 become 1, 120 becomes 50. The locale is trimmed and
    // left out when blank. includeReasons is sent just when false and refresh just when true, so
    // the last row yields an empty query. Parameters appear in name order, as in
    // "includeReasons=false&limit=50&refresh=true".
    const Case cases[] = {
        {0, " en-US ", true, false, "limit=1&locale=en-US"},
        {120, std::nullopt, false, true, "includeReasons=false&limit=50&refresh=true"},
        {-3, "de", true, false, "limit=1&locale=de"},
        {50, std::nullopt, true, false, "limit=50"},
        {std::nullopt, " \n ", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(main.run(repository.fetchRecommendedMovies(c.limit, c.locale, c.includeReasons, c.refresh)).items.size(),
                  1u);
        EXPECT_EQ(lastRequest().rawQuery, c.query);
        EXPECT_TRUE(main.run(repository.fetchRecommendedShows(c.limit, c.locale, c.includeReasons, c.refresh)).items.empty());
        // The show request is the latest one by now; the movie query had to be checked before this
        // call replaced it.
        EXPECT_EQ(lastRequest().path, "/api/shows/recommended");
        EXPECT_EQ(lastRequest().rawQuery, c.query);
    }
}

TEST_F(RemoteRecommendationsRepositoryTest, QueriesAndFeedbackPostTheirBodies)
{
    api.server.on("POST", "/api/recommendations/query",
                  ScriptedReply::json(R"({"interpreted_intent":)" + intentJSON + R"(,"items":[],"metadata":)" +
                                      metadataJSON + "}"));
    // Given in lowercase, yet the scripted paths below contain the uppercase form. A repository
    // that put the lowercase text into the URL would find no reply registered there.
    const auto movie = *AccountCoding::parseUUID("0000000a-00bc-0000-0000-0000000000ef");
    // Mixes media_type with movieID and returns the identifier in lowercase; it still has to equal
    // the parsed value, since identifiers are compared as values and not as text.
    const std::string feedbackReply = R"({"media_type":"movie","movieID":"0000000a-00bc-0000-0000-0000000000ef",)"
                                      R"("feedback":"hide_franchise","recorded_at":1709287200})";
    api.server.on("POST", "/api/movies/0000000A-00BC-0000-0000-0000000000EF/recommendation-feedback",
                  ScriptedReply::json(feedbackReply));
    // Leaves out the identifier and the time, so the decoder has to accept a reply with neither.
    api.server.on("POST", "/api/shows/0000000A-00BC-0000-0000-0000000000EF/recommendation-feedback",
                  ScriptedReply::json(R"({"mediaType":"show","feedback":"interested"})"));

    const auto response = main.run(repository.queryRecommendations(RecommendationQueryRequest(
        "calm", 5, std::nullopt, RecommendationQueryMediaPreference::show, false, std::nullopt, std::nullopt)));
    EXPECT_EQ(response.interpretedIntent.summary, "s");
    // Absent fields are omitted, not sent as null, and the keys are sorted. An explicit false is
    // still sent.
    EXPECT_EQ(lastRequest().body, R"({"includeReasons":false,"limit":5,"mediaPreference":"show","query":"calm"})");

    const auto recorded = main.run(repository.sendMovieFeedback(movie, RecommendationFeedbackValue::hideFranchise));
    EXPECT_EQ(recorded.movieID, movie);
    EXPECT_EQ(recorded.feedback, RecommendationFeedbackValue::hideFranchise);
    // The title is named by the path alone; the body carries just the feedback value in its wire
    // spelling.
    EXPECT_EQ(lastRequest().body, R"({"feedback":"hide_franchise"})");
    EXPECT_EQ(main.run(repository.sendShowFeedback(movie, RecommendationFeedbackValue::interested)).mediaType,
              RecommendationMediaType::show);
    EXPECT_EQ(lastRequest().path, "/api/shows/0000000A-00BC-0000-0000-0000000000EF/recommendation-feedback");
}

TEST_F(RemoteRecommendationsRepositoryTest, OneBadElementFailsTheWholeAnswer)
{
    // The first item is complete, while the second lacks "reason_bullets". The call must fail as a
    // whole and not return a shortened list.
    api.server.on("GET", "/api/movies/recommended",
                  ScriptedReply::json(R"({"items":[{"rank":1,"score":1,"reason_bullets":[],"movie":{"title":"A"}},)"
                                      R"({"rank":2,"score":1,"movie":{"title":"B"}}],"metadata":)" + metadataJSON + "}"));
    // Removes the closing brace of the intent and adds a groupContext given as a plain string. The
    // same intent without that field decodes in the previous test, so the added value is what
    // causes the failure.
    api.server.on("POST", "/api/recommendations/query",
                  ScriptedReply::json(R"({"interpreted_intent":)" +
                                      intentJSON.substr(0, intentJSON.size() - 1) +
                                      R"(,"groupContext":"family"},"items":[],"metadata":)" + metadataJSON + "}"));
    // Both calls have already run when the loop body starts, because the list of captured errors
    // is built first.
    for (const std::exception_ptr& error :
         {failure(repository.fetchRecommendedMovies(std::nullopt, std::nullopt, true, false)),
          failure(repository.queryRecommendations(RecommendationQueryRequest("q", std::nullopt, std::nullopt,
                                                                             std::nullopt, std::nullopt, std::nullopt,
                                                                             std::nullopt)))}) {
        try {
            std::rethrow_exception(error);
        } catch (const NetworkError& network) {
            // The replies arrived and parsed as JSON, so the error has to be classed as a decoding
            // failure and not as a transport or status error.
            EXPECT_TRUE(network.isDecoding());
        } catch (...) {
            // Catches every other type, so that a raw coding error escaping without its
            // NetworkError wrapping is reported here.
            ADD_FAILURE() << "not a decoding failure";
        }
    }
}

} // namespace
} // namespace Vantrel
