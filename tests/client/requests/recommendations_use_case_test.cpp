/*
 * Drives RecommendationsUseCase against an in-memory repository and a recording logger, comparing
 * the exact log lines and repository calls each operation leaves behind. A shared table holds one
 * row per operation; one test runs it with a repository that answers, the next with one that is
 * cancelled and then fails. The remaining tests cover query validation and normalisation, the
 * escaping of control characters on the console, and the fallbacks of a composed application that
 * registered nothing. Tasks are run to completion with blockingWait, so log and call lists can be
 * read as soon as a call returns.
 */
#include "client/account_test_support.h"
#include "client/app/ConsoleRedaction.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/usecases/RecommendationsUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/logging/ConsoleLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;
using Preference = RecommendationQueryMediaPreference;

// Filler shared by the canned list and query replies. The tests here look at log lines, calls and
// requests, so none of these values is asserted.
RecommendationResponseMetadata metadata()
{
    return RecommendationResponseMetadata(VantrelNetwork::Date(), std::nullopt, false, "s", std::nullopt, std::nullopt,
                                          1);
}

/// Answers every requirement (or fails with `failure`), recording each call as it came.
class RecordingRecommendations final : public RecommendationsRepository {
public:
    // Holds failed calls too, because record() appends before it throws.
    std::vector<std::string> calls;
    // Holds the full request of each query that was answered. With `failure` set, record() throws
    // before the push, so the failed query shows up in `calls` but not here.
    std::vector<RecommendationQueryRequest> queries;
    // Null means every call succeeds. Once set it stays in force, so each later call throws the
    // same exception until a test replaces it.
    std::exception_ptr failure;

    Task<RecommendationPreferencesPayload> fetchPreferences() override
    {
        // Recording happens inside the coroutine body, so a configured failure leaves through the
        // task, as it would from a real asynchronous call, and not as a throw while the task is
        // being created.
        record("fetchPreferences");
        co_return RecommendationPreferencesPayload::empty();
    }
    Task<RecommendationPreferencesPayload> savePreferences(RecommendationPreferencesPayload preferences) override
    {
        // The text is part of the entry so that a row can prove its own draft arrived: a draft
        // with "draft" as its likes gives "savePreferences draft".
        record("savePreferences " + preferences.freeformLikes);
        co_return preferences;
    }
    Task<void> clearPreferences() override
    {
        record("clearPreferences");
        co_return;
    }
    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t> limit,
                                                             std::optional<std::string> locale, bool includeReasons,
                                                             bool refresh) override
    {
        // Records the arguments as received, which shows what the use case changed and what it
        // passed on untouched.
        record("movies " + list(limit, locale, includeReasons, refresh));
        co_return MovieRecommendationResponse({}, metadata());
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t> limit,
                                                           std::optional<std::string> locale, bool includeReasons,
                                                           bool refresh) override
    {
        record("shows " + list(limit, locale, includeReasons, refresh));
        co_return ShowRecommendationResponse({}, metadata());
    }
    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest request) override
    {
        record("query");
        queries.push_back(request);
        // Exactly one item, so the success line must read "returned 1 items". The movie and show
        // lists answer with none and must log 0.
        co_return RecommendationQueryResponse(
            RecommendationInterpretedIntent("s", Preference::mixed, {}, {}, {}, {}, {}, {}, std::nullopt,
                                            std::nullopt, 1),
            {RecommendationQueryItem(1, 1, RecommendationMediaType::movie, std::nullopt, {}, std::nullopt,
                                     std::nullopt, std::nullopt)},
            metadata());
    }
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid id,
                                                           RecommendationFeedbackValue feedback) override
    {
        record("movieFeedback " + AccountCoding::uuidText(id));
        // A movie reply fills the first identifier slot and leaves the second empty; the show
        // reply below does the reverse.
        co_return RecommendationFeedbackResponse(RecommendationMediaType::movie, id, std::nullopt, feedback,
                                                 std::nullopt);
    }
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid id,
                                                          RecommendationFeedbackValue feedback) override
    {
        record("showFeedback " + AccountCoding::uuidText(id));
        co_return RecommendationFeedbackResponse(RecommendationMediaType::show, std::nullopt, id, feedback,
                                                 std::nullopt);
    }

private:
    static std::string list(std::optional<std::int64_t> limit, const std::optional<std::string>& locale,
                            bool includeReasons, bool refresh)
    {
        return (limit ? std::to_string(*limit) : "<none>") + " [" + locale.value_or("<none>") + "] " +
               (includeReasons ? "reasons" : "-") + " " + (refresh ? "refresh" : "-");
    }
    void record(std::string call)
    {
        // Must come before the throw; otherwise a failing call would look as if the repository had
        // never been reached.
        calls.push_back(std::move(call));
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

// Parsed from lowercase text, while the expected lines use the uppercase form below, so the rows
// also pin down the letter case in which identifiers are written.
const boost::uuids::uuid titleID = *AccountCoding::parseUUID("0000000a-00bc-0000-0000-0000000000ef");
const std::string titleText = "0000000A-00BC-0000-0000-0000000000EF";

// Each argument left out stays absent in the request, which lets a case name just the fields it is
// about and compare against a request with nothing else set.
RecommendationQueryRequest query(std::string text, std::optional<std::int64_t> limit = std::nullopt,
                                  std::optional<std::string> locale = std::nullopt,
                                  std::optional<Preference> preference = std::nullopt,
                                  std::optional<bool> includeReasons = std::nullopt,
                                  std::optional<bool> allowRewatch = std::nullopt,
                                  std::optional<bool> includeWatchlist = std::nullopt)
{
    return RecommendationQueryRequest(std::move(text), limit, std::move(locale), preference, includeReasons,
                                      allowRewatch, includeWatchlist);
}

// One row of the table: how to run an operation and what it must leave in the log and the
// repository on success, cancellation and failure. Adding a row covers the operation in both
// table-driven tests.
struct Operation {
    const char* name;
    // Blocks until the operation has finished and lets its exception out, so the tests can catch
    // it around this call.
    std::function<void(RecommendationsUseCase&)> call;
    std::vector<std::string> lines; // start, success
    // The single entry expected in the repository's `calls` after one successful run.
    std::string repositoryCall;
    // The complete line including its level, unlike `failurePrefix`, to which the test adds "ERROR
    // " in front and the error's description behind.
    std::string cancelled;
    std::string failurePrefix;
};

std::vector<Operation> operations()
{
    RecommendationPreferencesPayload draft = RecommendationPreferencesPayload::empty();
    // The lambda for saving captures this draft by value because it runs after operations() has
    // returned and its locals are gone.
    draft.freeformLikes = "draft";
    // Several rows use arguments that change on the way. The movie limit 120 reaches the
    // repository as it is, but the blank locale "  " becomes absent and logs as "-". For shows, "
    // de " is trimmed to "de". The first query row trims " calm \n" to "calm", raises limit 0 to 1
    // and logs the preference `mixed` as "-", since normalising drops it; the second keeps `show`
    // and goes through the call operator, which must behave like queryRecommendations.
    return {
        {"fetch preferences", [](auto& u) { blockingWait(u.fetchPreferences()); },
         {"INFO Fetching recommendation preferences", "INFO Fetched recommendation preferences"}, "fetchPreferences",
         "INFO Fetching recommendation preferences cancelled", "Failed fetching recommendation preferences: "},
        {"save preferences", [draft](auto& u) { blockingWait(u.savePreferences(draft)); },
         {"INFO Saving recommendation preferences", "INFO Saved recommendation preferences"}, "savePreferences draft",
         "INFO Saving recommendation preferences cancelled", "Failed saving recommendation preferences: "},
        {"clear preferences", [](auto& u) { blockingWait(u.clearPreferences()); },
         {"INFO Clearing recommendation preferences", "INFO Cleared recommendation preferences"}, "clearPreferences",
         "INFO Clearing recommendation preferences cancelled", "Failed clearing recommendation preferences: "},
        {"recommended movies", [](auto& u) { blockingWait(u.fetchRecommendedMovies(120, "  ", true, false)); },
         {"INFO Fetching recommended movies limit=120 locale=- includeReasons=true refresh=false",
          "INFO Fetched 0 recommended movies"},
         "movies 120 [<none>] reasons -", "INFO Fetching recommended movies cancelled",
         "Failed fetching recommended movies: "},
        {"recommended shows", [](auto& u) { blockingWait(u.fetchRecommendedShows(std::nullopt, " de ", false, true)); },
         {"INFO Fetching recommended shows limit=- locale=de includeReasons=false refresh=true",
          "INFO Fetched 0 recommended shows"},
         "shows <none> [de] - refresh", "INFO Fetching recommended shows cancelled",
         "Failed fetching recommended shows: "},
        {"query", [](auto& u) { blockingWait(u.queryRecommendations(query(" calm \n", 0, " en ", Preference::mixed))); },
         {R"(INFO Running recommendation query query="calm" limit=1 locale=en mediaPreference=-)",
          "INFO Recommendation query returned 1 items"},
         "query", "INFO Recommendation query cancelled", "Recommendation query failed: "},
        {"query as a use case", [](auto& u) { blockingWait(u(query("q", std::nullopt, std::nullopt, Preference::show))); },
         {R"(INFO Running recommendation query query="q" limit=- locale=- mediaPreference=show)",
          "INFO Recommendation query returned 1 items"},
         "query", "INFO Recommendation query cancelled", "Recommendation query failed: "},
        {"movie feedback",
         [](auto& u) { blockingWait(u.sendMovieFeedback(titleID, RecommendationFeedbackValue::notInterested)); },
         {"INFO Sending movie recommendation feedback movieID=" + titleText + " feedback=not_interested",
          "INFO Sent movie recommendation feedback movieID=" + titleText},
         "movieFeedback " + titleText, "INFO Sending movie recommendation feedback cancelled movieID=" + titleText,
         "Failed sending movie recommendation feedback: "},
        {"show feedback",
         [](auto& u) { blockingWait(u.sendShowFeedback(titleID, RecommendationFeedbackValue::alreadySeen)); },
         {"INFO Sending show recommendation feedback showID=" + titleText + " feedback=already_seen",
          "INFO Sent show recommendation feedback showID=" + titleText},
         "showFeedback " + titleText, "INFO Sending show recommendation feedback cancelled showID=" + titleText,
         "Failed sending show recommendation feedback: "},
    };
}

TEST(RecommendationsUseCase, EachOperationLogsItsLinesAndReachesTheRepository)
{
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        // New doubles for each row, so the comparisons below see the traces of one operation and
        // nothing from the row before.
        auto repository = std::make_shared<RecordingRecommendations>();
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        RecommendationsUseCase useCase(repository, logger);
        op.call(useCase);
        EXPECT_EQ(logger->lines(), op.lines);
        // Comparing the whole list also rules out a second or repeated repository call.
        EXPECT_EQ(repository->calls, std::vector<std::string>{op.repositoryCall});
        for (const auto& record : logger->records()) {
            // All details belong in the message text; a value moved into the record's metadata
            // would fail here.
            EXPECT_TRUE(record.metadata.empty());
        }
    }
}

TEST(RecommendationsUseCase, CancellationsPassUnchangedAndOtherFailuresBecomeLoggedAppErrors)
{
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        auto repository = std::make_shared<RecordingRecommendations>();
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        RecommendationsUseCase useCase(repository, logger);
        // Set after the use case is built, which works because both share the same repository
        // object.
        repository->failure = std::make_exception_ptr(CancellationError());
        EXPECT_THROW(op.call(useCase), CancellationError);
        // A cancelled run logs its start and then its own INFO line, with no ERROR line. The list
        // is extended below, since the same logger serves the second failure.
        std::vector<std::string> expected{op.lines.front(), op.cancelled};
        EXPECT_EQ(logger->lines(), expected);

        // A network-layer error is used on purpose: the use case has to translate status 404 into
        // AppError::notFound(). An exception left untranslated would not match the handler below
        // and would fail the test.
        repository->failure = std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(404, std::nullopt));
        try {
            op.call(useCase);
            ADD_FAILURE() << "the failure was lost";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::notFound());
            expected.push_back(op.lines.front());
            expected.push_back("ERROR " + op.failurePrefix + error.description());
        }
        // Four lines by now: start, cancelled, start, error. The full comparison shows that the
        // failure was logged once.
        EXPECT_EQ(logger->lines(), expected);
    }
}

TEST(RecommendationsUseCase, QueriesAreCheckedBeforeAnythingIsSentAndNormalisedWhenSent)
{
    auto repository = std::make_shared<RecordingRecommendations>();
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    RecommendationsUseCase useCase(repository, logger);
    std::string emoji;
    for (int i = 0; i < 500; ++i) {
        // Each character takes 4 + 3 + 4 = 11 bytes, so the finished string has 500 characters but
        // 5500 bytes and 1500 code points. A limit counted in bytes or code points would refuse
        // it.
        emoji += "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80"; // woman astronaut: three code points, one character
    }
    struct Refusal {
        std::string query;
        const char* message;
    };
    // Whitespace alone counts as empty after trimming. The other two are one character over the
    // limit: 501 letters, and the 500 emoji plus one letter.
    for (const Refusal& r : {Refusal{" \n\t ", "Query must not be empty"},
                             Refusal{std::string(501, 'a'), "Query must be 500 characters or fewer"},
                             Refusal{emoji + "a", "Query must be 500 characters or fewer"}}) {
        SCOPED_TRACE(r.message);
        // Gives each refusal an empty log. The `useCase` built above keeps the first logger, which
        // is why the loop creates its own use case.
        logger = std::make_shared<AccountTesting::RecordingLogger>();
        try {
            // The temporary use case lives until the end of the full expression, so it outlasts
            // the task that blockingWait runs.
            blockingWait(RecommendationsUseCase(repository, logger).queryRecommendations(query(r.query)));
            ADD_FAILURE() << "accepted";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::validation(r.message));
        }
        // The error line stands alone: a refused query is checked before the "Running
        // recommendation query" line is written.
        EXPECT_EQ(logger->lines(), std::vector<std::string>{"ERROR Recommendation query failed: Validation error: " +
                                                            std::string(r.message)});
    }
    // Has to come before the accepted queries below, which use the same repository.
    EXPECT_TRUE(repository->calls.empty());

    // 504 characters as given but 500 once trimmed, so trimming must happen before the length is
    // measured.
    blockingWait(useCase.queryRecommendations(query("  " + std::string(500, 'a') + "  ")));
    blockingWait(useCase.queryRecommendations(query(emoji)));
    // An ASSERT, because the next lines index into the list.
    ASSERT_EQ(repository->queries.size(), 2u);
    EXPECT_EQ(repository->queries[0].query, std::string(500, 'a'));
    EXPECT_EQ(repository->queries[1].query, emoji);

    struct Normalised {
        RecommendationQueryRequest given;
        RecommendationQueryRequest sent;
    };
    // Limits are pulled into 1 to 30, so 0 becomes 1 and 45 becomes 30. A blank locale is dropped
    // and a padded one trimmed. The values mixed, true, false and false are turned into absent
    // fields, while the last row shows that the opposite choices survive unchanged.
    const Normalised cases[] = {
        {query("q", 0), query("q", 1)},
        {query("q", 45), query("q", 30)},
        {query("q", 30, " "), query("q", 30)},
        {query("q", std::nullopt, " en-US ", Preference::mixed, true, false, false), query("q", std::nullopt, "en-US")},
        {query("q", std::nullopt, std::nullopt, Preference::movie, false, true, true),
         query("q", std::nullopt, std::nullopt, Preference::movie, false, true, true)},
    };
    for (const Normalised& c : cases) {
        // Called directly on the class with no repository or logger, so a mismatch points at the
        // normalising alone.
        EXPECT_EQ(RecommendationsUseCase::normalizedQueryRequest(c.given), c.sent) << AccountTesting::encoded(c.given);
    }
}

TEST(RecommendationsUseCase, AQueryOrAServerReasonWithControlCharactersStaysOneConsoleLineEach)
{
    // The mutex and the list are declared before the logger because its sink refers to both; they
    // are therefore destroyed after this function's hold on the logger is released.
    std::mutex mutex;
    std::vector<std::string> written;
    auto logger = std::make_shared<Architecture::ConsoleLogger>(secretRedactingSink([&](const std::string& line) {
        // The sink may be called from a thread other than the test's, so each access to the list
        // takes the lock.
        std::lock_guard guard(mutex);
        written.push_back(line);
    }));
    auto repository = std::make_shared<RecordingRecommendations>();
    RecommendationsUseCase useCase(repository, logger);

    // Written raw, the newline would split the record in two, and the second half would read like
    // a log entry of its own.
    blockingWait(useCase.queryRecommendations(query("cozy\n2026-01-01 ERROR forged line")));
    // Carries escape sequences, a bell, a line break and U+009B, which is C2 9B in UTF-8. The
    // literal is split before "2J" because a hex escape takes in every hex digit that follows, so
    // the 2 would otherwise become part of \x9B.
    repository->failure = std::make_exception_ptr(
        AppError::network("Bad request\x1B]0;owned\x07\x1B[2J\r\n2026-01-01 ERROR forged\xC2\x9B" "2J"));
    EXPECT_THROW(blockingWait(useCase.queryRecommendations(query("calm"))), AppError);
    // Waits for pending lines before they are counted. The lock is taken afterwards, since holding
    // it here would block the sink that the flush is waiting for.
    blockingWait(logger->flush());

    std::lock_guard guard(mutex);
    // Start and success for the first query, start and error for the second. Index 3 is therefore
    // the error line checked at the end.
    ASSERT_EQ(written.size(), 4u);
    for (const std::string& line : written) {
        // Searches for five single bytes; the explicit length matches the five characters of the
        // literal.
        EXPECT_EQ(line.find_first_of(std::string("\n\r\x1B\x07\x7F", 5)), std::string::npos) << line;
        // Looked up as a byte pair, because 9B alone can also be a continuation byte inside an
        // ordinary UTF-8 character.
        EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos) << line;
    }
    // In the raw string, \n is a backslash followed by a letter: the control character must stay
    // visible in escaped form and not just vanish.
    EXPECT_NE(written[0].find(R"(query="cozy\n2026-01-01 ERROR forged line")"), std::string::npos) << written[0];
    EXPECT_NE(written[3].find(R"(Bad request\u001B]0;owned\u0007\u001B[2J\r\n2026-01-01 ERROR forged\u009B2J)"),
              std::string::npos)
        << written[3];
}

TEST(RecommendationsDependencyKeysTest, ComposedFallbacksRefuseEveryCallWithoutSendingAnything)
{
    // The defaults serve the canned stub; a composed application that registered nothing
    // reads the refusing fallbacks instead.
    const auto refusal = AppError::network("Recommendations repository is unavailable.");
    Architecture::DependencyValues values;
    values.markComposed();
    const RecommendationsUseCase useCase = recommendationsUseCase(values);
    // Both lookups must give the same repository, so the refusals seen through the use case come
    // from the fallback that is also called directly.
    EXPECT_EQ(useCase.repository(), recommendationsRepository(values));
    // One call goes straight to the repository and two go through the use case, where the refusal
    // must arrive as the same AppError, neither wrapped nor reworded.
    const std::vector<std::function<void()>> calls{
        [&] { blockingWait(recommendationsRepository(values)->clearPreferences()); },
        [&] { blockingWait(useCase.fetchRecommendedShows(1, std::nullopt, true, false)); },
        [&] { blockingWait(useCase.sendMovieFeedback(titleID, RecommendationFeedbackValue::interested)); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "the fallback answered";
        } catch (const AppError& error) {
            EXPECT_EQ(error, refusal);
        }
    }
}

} // namespace
} // namespace Vantrel
