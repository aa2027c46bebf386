/*
 * Runs WatchlistUseCase against a fake repository and a recording logger, then checks the default
 * wiring when no watchlist repository is registered. A table holds one row per use-case call with
 * its expected log lines, repository call and failure texts. Two tests walk the whole table, one
 * with a repository that answers and one where it throws. The last test builds its objects from
 * dependency values and drives the tasks on a run loop of its own.
 */
#include "client/account_test_support.h"
#include "client/entities/show/show_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/logging/NoopLogger.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/WatchlistUseCase.h"
#include "network/core/NetworkError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::AppError;
using Architecture::blockingWait;
using Architecture::CancellationError;
using Architecture::Task;
using ShowTesting::minimalShowItemJSON;
using ShowTesting::quotedID;

// Built by decoding a small JSON text; quotedID supplies the quotes around the identifier, so the
// literals beside it have none.
WatchlistItem movieItem(unsigned char n)
{
    return AccountTesting::snakeCaseDecoder().decode<WatchlistItem>(R"({"movieID":)" + quotedID(n) +
                                                                    R"(,"movie":{"title":"T"}})");
}

// The nested show comes complete from minimalShowItemJSON, and the final brace closes the outer
// object.
ShowWatchlistItem showItem(unsigned char n)
{
    return AccountTesting::snakeCaseDecoder().decode<ShowWatchlistItem>(R"({"showID":)" + quotedID(n) + R"(,"show":)" +
                                                                        minimalShowItemJSON() + "}");
}

/// Answers every requirement (or fails with `failure`), recording each call as it came.
class RecordingWatchlist final : public WatchlistRepository {
public:
    std::vector<std::string> calls;
    // While this is null the operations answer; once set, each of them throws it until the test
    // assigns another.
    std::exception_ptr failure;
    // Length of both full lists, and so the number in the "Fetched 2 ..." log lines.
    std::size_t listSize = 2;

    // The override is a coroutine, so an exception thrown by record is stored in the task and
    // reaches the use case when it awaits the result.
    Task<std::vector<WatchlistItem>> fetchWatchlist(Locale locale) override
    {
        record("fetchWatchlist " + locale.value_or("<none>"));
        co_return std::vector<WatchlistItem>(listSize, movieItem(1));
    }
    Task<UserCollectionPage<WatchlistItem>> fetchWatchlistPage(Locale locale, std::int64_t limit,
                                                               std::optional<std::string> cursor) override
    {
        record("fetchWatchlistPage " + locale.value_or("<none>") + " " + std::to_string(limit) + " " +
               cursor.value_or("<none>"));
        co_return UserCollectionPage<WatchlistItem>(1, {}, std::nullopt, false, "r", UserCollectionPageOrigin::versioned);
    }
    Task<WatchlistItem> addToWatchlist(UUID id, Locale locale) override
    {
        record("addToWatchlist " + AccountCoding::uuidText(id) + " " + locale.value_or("<none>"));
        co_return movieItem(1);
    }
    Task<void> removeFromWatchlist(UUID id) override
    {
        record("removeFromWatchlist " + AccountCoding::uuidText(id));
        co_return;
    }
    Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale locale) override
    {
        record("fetchShowWatchlist " + locale.value_or("<none>"));
        co_return std::vector<ShowWatchlistItem>(listSize, showItem(1));
    }
    Task<UserCollectionPage<ShowWatchlistItem>> fetchShowWatchlistPage(Locale locale, std::int64_t limit,
                                                                       std::optional<std::string> cursor) override
    {
        record("fetchShowWatchlistPage " + locale.value_or("<none>") + " " + std::to_string(limit) + " " +
               cursor.value_or("<none>"));
        co_return UserCollectionPage<ShowWatchlistItem>(1, {}, std::nullopt, false, "r",
                                                        UserCollectionPageOrigin::versioned);
    }
    Task<ShowWatchlistItem> addToShowWatchlist(UUID id, Locale locale) override
    {
        record("addToShowWatchlist " + AccountCoding::uuidText(id) + " " + locale.value_or("<none>"));
        co_return showItem(1);
    }
    Task<void> removeFromShowWatchlist(UUID id) override
    {
        record("removeFromShowWatchlist " + AccountCoding::uuidText(id));
        co_return;
    }

private:
    // Has to come first in every override: the call is noted before the failure is thrown, and the
    // throw keeps the answer below it from being returned.
    void record(std::string call)
    {
        calls.push_back(std::move(call));
        if (failure) {
            // Rethrowing keeps the exception's real type, so the use case can tell a cancellation
            // from a network error.
            std::rethrow_exception(failure);
        }
    }
};

const boost::uuids::uuid titleID = *AccountCoding::parseUUID("0000000a-00bc-0000-0000-0000000000ef");
// The same identifier as titleID in upper case. Comparing against this text fixes the spelling
// used in the log and in the recorded calls.
constexpr const char* titleText = "0000000A-00BC-0000-0000-0000000000EF";

// A row's first log line is written before the repository is called and its second after success.
// The failure test therefore reuses lines.front() and swaps the second line for the cancelled or
// error text.
struct Operation {
    const char* name;
    std::function<void(WatchlistUseCase&)> call;
    std::vector<std::string> lines;
    std::string repositoryCall;
    std::string cancelled; // empty for the page reads, which log nothing
    // Holds no level: the test puts "ERROR " in front and the error's description behind.
    std::string failurePrefix;
};

std::vector<Operation> operations()
{
    const std::string id = titleText;
    // The odd arguments are deliberate checks that nothing is trimmed or clamped: " en-US " keeps
    // both blanks, which gives two spaces after "fetchWatchlist", and the limit -1 arrives as -1.
    // The locale "de" shows in the repository call but not in the log lines for adding.
    return {
        {"fetch", [](auto& u) { blockingWait(u.fetch(" en-US ")); },
         {"INFO Fetching watchlist locale= en-US ", "INFO Fetched 2 watchlist items"}, "fetchWatchlist  en-US ",
         "INFO Fetching watchlist cancelled", "Failed fetching watchlist: "},
        {"as a use case, no locale", [](auto& u) { blockingWait(u(WatchlistFetchInput(std::nullopt))); },
         {"INFO Fetching watchlist locale=-", "INFO Fetched 2 watchlist items"}, "fetchWatchlist <none>",
         "INFO Fetching watchlist cancelled", "Failed fetching watchlist: "},
        {"fetch shows", [](auto& u) { blockingWait(u.fetchShows(std::nullopt)); },
         {"INFO Fetching show watchlist locale=-", "INFO Fetched 2 show watchlist items"},
         "fetchShowWatchlist <none>", "INFO Fetching show watchlist cancelled", "Failed fetching show watchlist: "},
        {"add movie", [](auto& u) { blockingWait(u.addMovie(titleID, "de")); },
         {"INFO Adding movie " + id + " to watchlist", "INFO Added movie " + id + " to watchlist"},
         "addToWatchlist " + id + " de", "INFO Adding movie " + id + " to watchlist cancelled",
         "Failed adding to watchlist: "},
        {"remove movie", [](auto& u) { blockingWait(u.removeMovie(titleID)); },
         {"INFO Removing movie " + id + " from watchlist", "INFO Removed movie " + id + " from watchlist"},
         "removeFromWatchlist " + id, "INFO Removing movie " + id + " from watchlist cancelled",
         "Failed removing from watchlist: "},
        {"add show", [](auto& u) { blockingWait(u.addShow(titleID, std::nullopt)); },
         {"INFO Adding show " + id + " to watchlist", "INFO Added show " + id + " to watchlist"},
         "addToShowWatchlist " + id + " <none>", "INFO Adding show " + id + " to watchlist cancelled",
         "Failed adding show to watchlist: "},
        {"remove show", [](auto& u) { blockingWait(u.removeShow(titleID)); },
         {"INFO Removing show " + id + " from watchlist", "INFO Removed show " + id + " from watchlist"},
         "removeFromShowWatchlist " + id, "INFO Removing show " + id + " from watchlist cancelled",
         "Failed removing show from watchlist: "},
        {"page", [](auto& u) { blockingWait(u.fetchPage(std::nullopt, 80, "c")); }, {}, "fetchWatchlistPage <none> 80 c",
         "", ""},
        {"show page", [](auto& u) { blockingWait(u.fetchShowPage(" x", -1, std::nullopt)); }, {},
         "fetchShowWatchlistPage  x -1 <none>", "", ""},
    };
}

TEST(WatchlistUseCase, EachOperationLogsItsLinesAndPassesItsArgumentsUnchanged)
{
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        // A new repository and logger for each row, so the comparisons below cover everything that
        // row produced and nothing from the row before.
        auto repository = std::make_shared<RecordingWatchlist>();
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        WatchlistUseCase useCase(repository, logger);
        op.call(useCase);
        EXPECT_EQ(logger->lines(), op.lines);
        // Comparing with a one-element list also rules out a repeated or additional repository
        // call.
        EXPECT_EQ(repository->calls, std::vector<std::string>{op.repositoryCall});
        // The message text has to carry everything, since no record may have metadata.
        for (const auto& record : logger->records()) {
            EXPECT_TRUE(record.metadata.empty());
        }
    }
    // An empty list counts 0.
    auto repository = std::make_shared<RecordingWatchlist>();
    repository->listSize = 0;
    auto logger = std::make_shared<AccountTesting::RecordingLogger>();
    // The temporary use case lives until the end of the full expression, so it outlasts the task
    // that blockingWait runs.
    EXPECT_TRUE(blockingWait(WatchlistUseCase(repository, logger).fetch("en")).empty());
    EXPECT_EQ(logger->lines().back(), "INFO Fetched 0 watchlist items");
}

TEST(WatchlistUseCase, CancellationsPassUnchangedAndOtherFailuresBecomeLoggedAppErrors)
{
    for (const auto& op : operations()) {
        SCOPED_TRACE(op.name);
        auto repository = std::make_shared<RecordingWatchlist>();
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        WatchlistUseCase useCase(repository, logger);

        repository->failure = std::make_exception_ptr(CancellationError());
        // A cancellation must come out with its own type and not wrapped in an AppError.
        EXPECT_THROW(op.call(useCase), CancellationError);
        std::vector<std::string> expected;
        // The page rows have no log lines, and front() on an empty vector is undefined, so this
        // test must come first. Their expected list stays empty.
        if (!op.cancelled.empty()) {
            expected = {op.lines.front(), op.cancelled};
        }
        EXPECT_EQ(logger->lines(), expected);

        // The same logger is used again, so the expected list grows. A logging row ends with four
        // lines: start and cancelled, then start and error. A page row ends with none.
        repository->failure = std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(404, std::nullopt));
        try {
            op.call(useCase);
            // Reached when the call returns normally. It does not throw, so the handler below is
            // skipped; an exception of another type would leave the test body and fail it as well.
            ADD_FAILURE() << "the failure was lost";
        } catch (const AppError& error) {
            // Checked for the page rows too: they log nothing but still turn status 404 into
            // notFound.
            EXPECT_EQ(error, AppError::notFound());
            if (!op.failurePrefix.empty()) {
                expected.push_back(op.lines.front());
                expected.push_back("ERROR " + op.failurePrefix + error.description());
            }
        }
        EXPECT_EQ(logger->lines(), expected);
    }
}

// A composed application that registered no watchlist repository refuses every call; it never
// falls back to the stub that serves previews and tests.
TEST(WatchlistDependencyKeys, ComposedValuesWithoutTheKeysRefuseEveryCallWithoutSendingAnything)
{
    Architecture::RunLoop loop;
    // Declared after the loop and so destroyed before it, which keeps the executor from outliving
    // the loop it refers to.
    Architecture::ScopedMainExecutor main{loop};
    // Generic over the task's result type, so one helper serves pages, items and void. The limit
    // of ten seconds bounds a call that does not complete.
    const auto wait = [&](auto task) { Architecture::runUntilComplete(loop, std::move(task), std::chrono::seconds(10)); };
    const auto refusal = AppError::network("Watchlist repository is unavailable.");
    Architecture::DependencyValues values;
    values.setLogger(std::make_shared<Architecture::NoopLogger>());
    // Set before the two lookups below, so that both resolve against composed values.
    values.markComposed();
    const auto repository = watchlistRepository(values);
    const WatchlistUseCase useCase = watchlistUseCase(values);
    // Looking up the repository directly and through the use case must lead to the same object,
    // although none was registered.
    EXPECT_EQ(useCase.repository(), repository);
    // Two calls go straight to the repository and two through the use case, which has to hand on
    // the refusal as it is and not turn it into another AppError.
    const std::vector<std::function<void()>> calls{
        [&] { wait(repository->fetchWatchlistPage(std::nullopt, 20, std::nullopt)); },
        [&] { wait(repository->removeFromShowWatchlist(titleID)); },
        [&] { wait(useCase.addMovie(titleID, std::nullopt)); },
        [&] { wait(useCase.fetchShowPage(std::nullopt, 20, std::nullopt)); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "the default answered";
        } catch (const AppError& error) {
            // Comparing the whole error, message included, tells this refusal from any other
            // network failure.
            EXPECT_EQ(error, refusal);
        }
    }
}

} // namespace
} // namespace Vantrel
