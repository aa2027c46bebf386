/*
 * Checks what RequestsUseCase adds between its callers and the repository: trimming and refusing
 * queries, log lines, and the mapping of failures to AppError. The real use case runs over a fake
 * that notes each call as text and then throws whatever failure the test has put in it. Tests wait
 * for each task with blockingWait and compare the noted calls and the logged lines with exact
 * strings, so a change of wording in the use case has to be made here too. The last test covers
 * the dependency keys when a composed application registered no repository.
 */
#include "client/account_test_support.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "client/usecases/RequestsUseCase.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;

// The other fields keep their defaults; the tests below look at how many summaries come back, not
// at what is in them.
MediaRequestSummary summary(MediaRequestMediaType type, std::int64_t tmdbID)
{
    MediaRequestSummary value;
    value.mediaType = type;
    value.tmdbID = tmdbID;
    return value;
}

/// Answers every requirement, or fails with `failure` when set; records each call.
class RecordingRequests final : public RequestsRepository {
public:
    std::vector<std::string> calls;
    // Read anew on each call and not cleared by it, so a failure keeps applying until a test
    // replaces it. Null means that calls succeed.
    std::exception_ptr failure;

    Task<MediaRequestDiscoveryResponse> discover(std::string query, std::int64_t page, std::int64_t limit,
                                                 Locale locale, std::vector<MediaRequestMediaType> types) override
    {
        // Each type is followed by a semicolon, so order and repeats stay visible: show, movie,
        // show becomes show;movie;show; and an empty list adds nothing.
        std::string kinds;
        for (const auto type : types) {
            kinds += std::string(rawValue(type)) + ";";
        }
        // The brackets make outer spaces visible, which shows whether a value was trimmed before
        // it got here. A missing locale is written as a dash.
        record("discover [" + query + "] " + std::to_string(page) + " " + std::to_string(limit) + " [" +
               locale.value_or("-") + "] " + kinds);
        // One movie and two shows: the unequal counts make the logged line "returned 1 movies and
        // 2 shows" fail if the lists were swapped.
        co_return MediaRequestDiscoveryResponse{{summary(MediaRequestMediaType::movie, 1)},
                                                {summary(MediaRequestMediaType::show, 2),
                                                 summary(MediaRequestMediaType::show, 3)}};
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType type, std::int64_t tmdbID, Locale locale) override
    {
        record("lookup " + std::string(rawValue(type)) + " " + std::to_string(tmdbID) + " [" + locale.value_or("-") +
               "]");
        co_return summary(type, tmdbID);
    }
    Task<MediaRequestSummary> create(CreateMediaRequest request, Locale locale) override
    {
        record("create " + request.title + " [" + locale.value_or("-") + "]");
        co_return summary(request.mediaType, request.tmdbID);
    }
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale locale) override
    {
        record("fetchMine [" + locale.value_or("-") + "]");
        // Three default summaries, matching the count in the expected line "Fetched 3 current-user
        // requests".
        co_return std::vector<MediaRequestSummary>(3);
    }
    Task<void> deleteRequest(boost::uuids::uuid id) override
    {
        record("delete " + AccountCoding::uuidText(id));
        co_return;
    }

private:
    // Notes the call before throwing, so a failing call still counts as sent. It is called from
    // coroutine bodies, and the exception reaches the test through the awaited task.
    void record(std::string call)
    {
        calls.push_back(std::move(call));
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

class RequestsUseCaseTest : public ::testing::Test {
protected:
    // The use case shares these two objects, so a test can set a failure or read the lines after
    // construction. They must stay declared above useCase, whose initialiser uses them.
    std::shared_ptr<RecordingRequests> repository = std::make_shared<RecordingRequests>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Built without a provider for the active user, a case the snapshot test relies on.
    RequestsUseCase useCase{repository, logger};
    const boost::uuids::uuid requestID = *AccountCoding::parseUUID("0000000a-00bc-0000-0000-0000000000ef");

    CreateMediaRequest createBody() const
    {
        CreateMediaRequest body;
        body.mediaType = MediaRequestMediaType::show;
        body.tmdbID = 1399;
        // The outer spaces are there to show that the use case passes the title on as it is: the
        // expected call "create  Thrones  [es]" keeps them.
        body.title = " Thrones ";
        return body;
    }
};

TEST_F(RequestsUseCaseTest, EachOperationLogsItsLinesAndPassesItsArgumentsOn)
{
    using enum MediaRequestMediaType;
    struct Case {
        const char* name;
        // Takes the use case by const reference, so every operation must be callable on a const
        // object.
        std::function<void(const RequestsUseCase&)> call;
        std::vector<std::string> lines;
        std::string repositoryCall;
    };
    // Only the query is trimmed: "  dune \n" arrives as dune, while page 0, limit 100 and the
    // spaced locale are logged and passed on unchanged, because the remote repository does the
    // clamping. The double space after en-US in the first line is the locale's own trailing space
    // plus the separator. Lookup logs a single line on success; the other operations log one
    // before and one after.
    const std::vector<Case> cases = {
        {"discover",
         [](const auto& u) { blockingWait(u.discover("  dune \n", 0, 100, " en-US ", {show, movie, show})); },
         {R"(INFO Discovering requestable media query="dune" page=0 limit=100 locale= en-US  types=show,movie,show)",
          "INFO Request discovery returned 1 movies and 2 shows"},
         "discover [dune] 0 100 [ en-US ] show;movie;show;"},
        {"discover without locale or types",
         [](const auto& u) { blockingWait(u.discover("dune", 2, 10, std::nullopt, {})); },
         {R"(INFO Discovering requestable media query="dune" page=2 limit=10 locale=- types=)",
          "INFO Request discovery returned 1 movies and 2 shows"},
         "discover [dune] 2 10 [-] "},
        {"lookup", [](const auto& u) { blockingWait(u.lookup(show, 1399, std::nullopt)); },
         {"INFO Looking up request mediaType=show tmdbID=1399 locale=-"},
         "lookup show 1399 [-]"},
        {"create", [this](const auto& u) { blockingWait(u.create(createBody(), "es")); },
         {"INFO Creating request mediaType=show tmdbID=1399 locale=es",
          "INFO Created request mediaType=show tmdbID=1399 locale=es"},
         "create  Thrones  [es]"},
        {"fetch mine", [](const auto& u) { blockingWait(u.fetchMine(" es ")); },
         {"INFO Fetching current user's requests locale= es ", "INFO Fetched 3 current-user requests"},
         "fetchMine [ es ]"},
        {"delete", [this](const auto& u) { blockingWait(u.deleteRequest(requestID)); },
         {"INFO Deleting request id=0000000A-00BC-0000-0000-0000000000EF",
          "INFO Deleted request id=0000000A-00BC-0000-0000-0000000000EF"},
         "delete 0000000A-00BC-0000-0000-0000000000EF"},
    };
    for (const auto& [name, call, lines, repositoryCall] : cases) {
        SCOPED_TRACE(name);
        // A new logger for each case keeps earlier lines out of the comparison. The repository is
        // shared by the cases, so its calls are cleared instead.
        auto recording = std::make_shared<AccountTesting::RecordingLogger>();
        repository->calls.clear();
        // The temporary use case lives until this statement ends, and each lambda waits for its
        // task inside the call, so no task outlives it.
        call(RequestsUseCase(repository, recording));
        EXPECT_EQ(recording->lines(), lines);
        EXPECT_EQ(repository->calls, std::vector<std::string>{repositoryCall});
        for (const auto& record : recording->records()) {
            // The details belong in the message text; a value moved to metadata would fail here.
            EXPECT_TRUE(record.metadata.empty());
        }
    }
}

TEST_F(RequestsUseCaseTest, ABlankQueryIsRefusedWithOneErrorLineAndNothingSent)
{
    try {
        // The query consists of whitespace only and is empty once trimmed.
        blockingWait(useCase.discover(" \n\t", 1, 20, std::nullopt, {}));
        ADD_FAILURE() << "a blank query was accepted";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::validation("Query must not be empty"));
    }
    // The whole list is compared, so this also proves that no "Discovering" line is written before
    // the refusal.
    EXPECT_EQ(logger->lines(), std::vector<std::string>{
                                   "ERROR Request discovery failed: Validation error: Query must not be empty"});
    EXPECT_TRUE(repository->calls.empty());
}

TEST_F(RequestsUseCaseTest, FailuresBecomeAppErrorsAndCancellationsPassUnchanged)
{
    // The fixture's use case holds this same repository, so setting the failure here affects its
    // next call. Status 404 has to come out as AppError::notFound.
    repository->failure = std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(404, std::nullopt));
    try {
        blockingWait(useCase.create(createBody(), std::nullopt));
        ADD_FAILURE() << "the failure was lost";
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::notFound());
    }
    // Only the last line is compared, because a failing operation has already logged its start.
    // The text is that of the mapped error, not of the network error.
    EXPECT_EQ(logger->lines().back(), "ERROR Create request failed: Resource not found");

    // A cancellation must keep its type, so that callers can tell it from a failure, and is logged
    // as INFO and not ERROR. The calls below repeat this for the other operations.
    repository->failure = std::make_exception_ptr(CancellationError());
    EXPECT_THROW(blockingWait(useCase.deleteRequest(requestID)), CancellationError);
    EXPECT_EQ(logger->lines().back(), "INFO Delete request cancelled id=0000000A-00BC-0000-0000-0000000000EF");
    EXPECT_THROW(blockingWait(useCase.lookup(MediaRequestMediaType::movie, 5, "en")), CancellationError);
    EXPECT_EQ(logger->lines().back(), "INFO Request lookup cancelled mediaType=movie tmdbID=5 locale=en");
    EXPECT_THROW(blockingWait(useCase.discover(" x ", 1, 1, std::nullopt, {})), CancellationError);
    // The line holds the trimmed query: " x " is logged as x.
    EXPECT_EQ(logger->lines().back(), R"(INFO Request discovery cancelled for query="x")");
    EXPECT_THROW(blockingWait(useCase.fetchMine(std::nullopt)), CancellationError);
    EXPECT_EQ(logger->lines().back(), "INFO Fetch current-user requests cancelled locale=-");

    // An exception that is neither a network error nor a cancellation is still turned into an
    // AppError, and its own message is kept in the log.
    repository->failure = std::make_exception_ptr(std::runtime_error("boom"));
    EXPECT_THROW(blockingWait(useCase.lookup(MediaRequestMediaType::movie, 5, std::nullopt)), AppError);
    EXPECT_EQ(logger->lines().back(), "ERROR Request lookup failed: boom");
}

TEST_F(RequestsUseCaseTest, TheActiveUserSnapshotAsksTheProviderEachTime)
{
    // With no provider the answer is false, not an error.
    EXPECT_FALSE(useCase.hasActiveUserSnapshot());
    // The lambda below holds this pointer and reads the optional at each call. Storing an id later
    // must therefore change the answer of the same use case; a value cached at construction would
    // fail the second check.
    auto active = std::make_shared<std::optional<boost::uuids::uuid>>();
    const RequestsUseCase withProvider(repository, logger, [active] { return *active; });
    EXPECT_FALSE(withProvider.hasActiveUserSnapshot());
    *active = requestID;
    EXPECT_TRUE(withProvider.hasActiveUserSnapshot());
    // Asking for the snapshot leaves no log line.
    EXPECT_TRUE(logger->lines().empty());
}

TEST(RequestsDependencyKeysTest, ComposedFallbacksRefuseEveryCallWithoutSendingAnything)
{
    // The defaults serve the canned stub; a composed application that registered nothing
    // reads the refusing fallbacks instead.
    const auto repository = RequestsRepositoryKey::composedFallbackValue();
    const auto refusal = AppError::network("Requests repository is unavailable.");
    EXPECT_THROW(blockingWait(repository->fetchMine(std::nullopt)), AppError);
    try {
        // The empty braces give a nil id; the refusal must not depend on the argument.
        blockingWait(repository->deleteRequest({}));
    } catch (const AppError& error) {
        EXPECT_EQ(error, refusal);
    }
    Architecture::DependencyValues values;
    // Must come before the use case is read, since the mark is what selects the refusing fallbacks
    // over the default stub.
    values.markComposed();
    const RequestsUseCase useCase = requestsUseCase(values);
    // Both reads must give the same object, so the use case does not get a fallback of its own.
    EXPECT_EQ(useCase.repository(), requestsRepository(values));
    EXPECT_FALSE(useCase.hasActiveUserSnapshot());
    try {
        blockingWait(useCase.lookup(MediaRequestMediaType::movie, 1, std::nullopt));
        ADD_FAILURE() << "the fallback repository answered";
    } catch (const AppError& error) {
        // The lookup passes through the use case, so this also shows that an AppError from the
        // repository reaches the caller with its value unchanged.
        EXPECT_EQ(error, refusal);
    }
}

} // namespace
} // namespace Vantrel
