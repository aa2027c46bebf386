/*
 * Checks what a personalization repository's default operations make of the required ones: pages
 * cut from a complete history, two continue-watching lists merged into one, and versioned reads
 * refused. Value tests use a stub with fixed fields; tests of order, failure and cancellation use
 * a scripted repository whose list fetches park a continuation that the test resumes by hand. The
 * entry builders turn a small number into an identifier, so an expected entry can be rebuilt and
 * compared by equality. Work on the main loop advances while the test pumps it, which lets a test
 * look at the merge between two steps. The last test covers the contract error's equality,
 * description, domain and codes.
 */
#include "client/catalog/catalog_test_support.h"
#include "client/entities/show/show_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/stubs/StubPersonalizationRepository.h"

#include <atomic>

using namespace Vantrel;
using namespace Vantrel::ShowTesting;
using Architecture::AppError;
using Architecture::Continuation;
using Architecture::Task;
using CatalogTesting::MainLoop;
using VantrelNetwork::URL;

namespace {

// The same item for every movie entry, so that entries differ only in identifier and time, the two
// values that decide the merged order.
MovieListItem movieItem()
{
    return MovieListItem(std::nullopt, "Night Train", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
}

// The number is both the identifier and the second field, so historyEntry(2) and historyEntry(3)
// are unequal in two places.
HistoryEntry historyEntry(unsigned char last) { return HistoryEntry(uuidOf(last), last, std::nullopt, std::nullopt, std::nullopt); }

// The show is fixed as uuidOf(1); the number picks the episode.
ShowHistoryEntry showHistoryEntry(unsigned char last)
{
    return ShowHistoryEntry(uuidOf(1), uuidOf(last), last, std::nullopt, std::nullopt, episodeSummary(), std::nullopt);
}

ContinueWatchingItem movieEntry(unsigned char last, std::int64_t playedAt)
{
    return ContinueWatchingItem(uuidOf(last), 10, secondsAfter1970(playedAt), std::nullopt, movieItem());
}

// As with the show history, the show stays uuidOf(1) and the number picks the episode, so two
// entries here are two episodes of one show.
ShowContinueWatchingItem showEntry(unsigned char last, std::int64_t playedAt)
{
    return ShowContinueWatchingItem(uuidOf(1), uuidOf(last), 20, secondsAfter1970(playedAt), std::nullopt,
                                    episodeSummary(), minimalShowItem());
}

UnifiedContinueWatchingItem movieAt(unsigned char last, std::int64_t playedAt)
{
    return UnifiedContinueWatchingItem::movie(movieEntry(last, playedAt));
}

UnifiedContinueWatchingItem showAt(unsigned char last, std::int64_t playedAt)
{
    return UnifiedContinueWatchingItem::show(showEntry(last, playedAt));
}

using UnifiedList = std::vector<UnifiedContinueWatchingItem>;

// 0xAA and 0xBB mark the fixed answers to a movie update and an episode update, well away from the
// small numbers used for list entries. The show history has three entries whatever the arguments,
// which is where the 3 in the show page's revision comes from.
StubPersonalizationRepository stub(std::vector<HistoryEntry> history = {},
                                   std::vector<ContinueWatchingItem> continueWatching = {},
                                   std::vector<ShowContinueWatchingItem> showContinueWatching = {})
{
    return StubPersonalizationRepository(
        std::move(history), std::move(continueWatching), historyEntry(0xAA),
        {showHistoryEntry(1), showHistoryEntry(2), showHistoryEntry(3)}, std::move(showContinueWatching),
        showHistoryEntry(0xBB), TrailerStreamSession(URL("http://127.0.0.1/t.m3u8"), Date::max(), std::nullopt));
}

/// A list fetch held open until the test settles it. A cancellation is noted, not acted on: the
/// fetch still ends only when the test resumes it, as a transfer that takes a moment to stop.
template <class T>
struct HeldList {
    // Empty until the fetch has run as far as its suspension. Resuming through it before that
    // would dereference an empty optional.
    std::optional<Continuation<T>> waiter;
    // Set by the cancellation handler while the fetch itself stays suspended.
    std::atomic<bool> cancelled{false};

    Task<T> fetch()
    {
        // The scope lives in the coroutine's frame across the suspension, so a cancellation that
        // comes at any time before the resume is recorded. It holds a plain pointer to this
        // object, which therefore has to outlive the task.
        Architecture::CancellationHandlerScope onCancel([this] { cancelled = true; });
        // The continuation is copied out, which leaves both the moment and the outcome, a value or
        // an error, to the test.
        co_return co_await Architecture::withContinuation<T>([this](Continuation<T> continuation) { waiter = continuation; });
    }
};

/// The seven required operations only; the two continue-watching lists are held open, the
/// others answer at once or fail as scripted.
class ScriptedRepository final : public PersonalizationRepository {
public:
    using PersonalizationRepository::updateProgress;

    HeldList<std::vector<ContinueWatchingItem>> movies;
    HeldList<std::vector<ShowContinueWatchingItem>> shows;
    // One entry for each list fetch, in call order, so a test can see that the merge hands its
    // locale to both.
    std::vector<Locale> locales;
    // Atomic because a call that does arrive off the main executor would increment it from another
    // thread.
    std::atomic<int> offMainCalls{0};
    // Read when fetchHistory runs, so it can be switched on between two calls on the same
    // repository.
    bool historyFails = false;

    Task<std::vector<HistoryEntry>> fetchHistory() override
    {
        noteExecutor();
        if (historyFails) {
            // The co_return below makes this method a coroutine, so the error travels through the
            // task to whoever awaits it.
            throw AppError::network("history unavailable");
        }
        co_return std::vector<HistoryEntry>{historyEntry(1), historyEntry(2)};
    }
    // Not a coroutine, unlike fetchHistory: the executor check and the locale record happen at the
    // call itself, and the held task is handed back for the caller to await.
    Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) override
    {
        noteExecutor();
        locales.push_back(locale);
        return movies.fetch();
    }
    // A negative minute is the scripted failure. Any other comes back as the entry's number, so
    // minute 7 gives historyEntry(7) and proves that the request arrived. The cast keeps one byte,
    // so minutes should stay within 0 to 255.
    Task<HistoryEntry> updateProgress(boost::uuids::uuid, ProgressUpdateRequest request) override
    {
        noteExecutor();
        if (request.runtimeMinute < 0) {
            throw AppError::validation("negative");
        }
        co_return historyEntry(static_cast<unsigned char>(request.runtimeMinute));
    }
    Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override { co_return std::vector<ShowHistoryEntry>{}; }
    Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) override
    {
        noteExecutor();
        locales.push_back(locale);
        return shows.fetch();
    }
    // Echoes the episode identifier, so that a test can tell which of the identifiers it passed
    // was forwarded here.
    Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid, boost::uuids::uuid episodeID,
                                          ProgressUpdateRequest) override
    {
        co_return ShowHistoryEntry(uuidOf(1), episodeID, 0, std::nullopt, std::nullopt, episodeSummary(), std::nullopt);
    }
    Task<TrailerStreamSession> createTrailerPlaybackSession(std::string, std::optional<std::string>) override
    {
        co_return TrailerStreamSession(URL("http://127.0.0.1/trailer.m3u8"), Date::max(), std::nullopt);
    }

private:
    // Called first in an operation's body, so it reports the executor on which the operation was
    // entered.
    void noteExecutor()
    {
        if (!Architecture::mainExecutor().isCurrent()) {
            ++offMainCalls;
        }
    }
};

/// The merged list, started on the main loop and driven by hand.
struct UnifiedRun {
    // Held by reference, as is the repository inside the running task, so both must be declared
    // before the run and outlive it.
    MainLoop& main;
    Architecture::TaskHandle<std::vector<UnifiedContinueWatchingItem>> handle;

    UnifiedRun(MainLoop& main, ScriptedRepository& repository)
        : main(main), handle(Architecture::spawn(repository.fetchUnifiedContinueWatching("de-DE"), &main.loop))
    {
        // Pumps until nothing is left to do, which is when both fetches are parked. After
        // construction both waiters are set and can be resumed.
        main.loop.runUntilIdle();
    }
    // Pumps before answering, so that work queued by a resume has had its turn. A false then means
    // that the merge is still waiting for a fetch, not that it has yet to be scheduled.
    bool finished()
    {
        main.loop.runUntilIdle();
        return handle.isFinished();
    }
    // Settle both waiters before calling this, since the merge cannot end while one of its fetches
    // is still held.
    std::vector<UnifiedContinueWatchingItem> value() { return main.run(handle.value()); }
    // Catches AppError alone; an error of another type passes through and fails the test by
    // itself.
    std::string failure()
    {
        try {
            value();
        } catch (const AppError& error) {
            return error.description();
        }
        ADD_FAILURE() << "the merged list did not fail";
        return {};
    }
};

template <class T>
void expectUnsupported(MainLoop& main, Task<T> operation)
{
    // A contract error of a different case is caught and fails the comparison, while an error of
    // any other type escapes and fails the calling test.
    try {
        main.run(std::move(operation));
        ADD_FAILURE() << "the versioned read succeeded";
    } catch (const VersionedPersonalizationContractError& error) {
        EXPECT_EQ(error, VersionedPersonalizationContractError::unsupported());
    }
}

} // namespace

TEST(PersonalizationContractTest, StubServesItsFieldsAndTheDefaultsTheRest)
{
    MainLoop main;
    StubPersonalizationRepository repository =
        stub({historyEntry(1), historyEntry(2), historyEntry(3), historyEntry(4), historyEntry(5)},
             {movieEntry(7, 100), movieEntry(8, 300)}, {showEntry(9, 200)});

    EXPECT_EQ(main.run(repository.fetchHistory()).size(), 5U);
    // Pages of the complete history; limit 0 is 1.
    const auto first = main.run(repository.fetchMovieHistoryPage("en", 0, std::nullopt));
    EXPECT_EQ(first, UserCollectionPage<HistoryEntry>::legacyPage(repository.history, 1, std::nullopt));
    EXPECT_EQ(first.items, std::vector<HistoryEntry>{historyEntry(1)});
    // Goes on from the first page's cursor, so it starts at offset 1 and takes three entries: 2, 3
    // and 4.
    const auto second = main.run(repository.fetchMovieHistoryPage(std::nullopt, 3, first.nextCursor));
    EXPECT_EQ(second.items, (std::vector<HistoryEntry>{historyEntry(2), historyEntry(3), historyEntry(4)}));
    // The three numbers are the history's size, the page's start and its end, exclusive: five
    // entries, from 1 up to 4.
    EXPECT_EQ(second.revision, "legacy-5-1-4");
    EXPECT_EQ(second.origin, UserCollectionPageOrigin::legacyFallback);
    EXPECT_EQ(main.run(repository.fetchShowHistoryPage(std::nullopt, 2, std::nullopt)).revision, "legacy-3-0-2");

    // Latest first across both kinds, so the show played at 200 lands between the movies played at
    // 300 and 100.
    EXPECT_EQ(main.run(repository.fetchUnifiedContinueWatching(std::nullopt)),
              (UnifiedList{movieAt(8, 300), showAt(9, 200), movieAt(7, 100)}));

    const ProgressUpdateRequest request(12, std::nullopt, std::nullopt);
    EXPECT_EQ(main.run(repository.updateProgress(uuidOf(5), request)), historyEntry(0xAA));
    // The additional identifier does not change the answer: the movie and episode updates still
    // give the stub's fixed entries.
    EXPECT_EQ(main.run(repository.updateProgress(uuidOf(5), request, uuidOf(6))), historyEntry(0xAA));
    EXPECT_EQ(main.run(repository.updateProgress(uuidOf(1), uuidOf(2), request, uuidOf(6))), showHistoryEntry(0xBB));
    EXPECT_EQ(main.run(repository.createTrailerPlaybackSession("s", "device")).expiresAt, Date::max());

    // Having no cached snapshot is an ordinary answer, a null pointer, and not an error as with
    // the versioned reads below.
    for (const auto& locale : {std::optional<std::string>(), std::optional<std::string>("en-US")}) {
        EXPECT_EQ(main.run(repository.cachedHomeSnapshot(locale)), nullptr);
    }
    // Each read is refused whatever its sections, locale, limit and flag, so a caller cannot reach
    // support by varying the arguments.
    expectUnsupported(main, repository.fetchHomeSections({}, std::nullopt, 20, false));
    expectUnsupported(main, repository.fetchHomeSections({HomeBootstrapSectionID::continueWatching}, "en", 5, true));
    expectUnsupported(main, repository.fetchMovieUserState(uuidOf(1), std::nullopt, false));
    expectUnsupported(main, repository.fetchShowUserState(uuidOf(1), {uuidOf(2)}, "en", true));

    // A changed field is served from then on.
    repository.history.clear();
    // Limit 2 on an empty history ends at 0, so the page's end is bounded by the size.
    EXPECT_EQ(main.run(repository.fetchMovieHistoryPage(std::nullopt, 2, std::nullopt)).revision, "legacy-0-0-0");
}

TEST(PersonalizationContractTest, MergedListOfEmptyLists)
{
    MainLoop main;
    struct Case {
        const char* label;
        std::vector<ContinueWatchingItem> movies;
        std::vector<ShowContinueWatchingItem> shows;
        std::vector<UnifiedContinueWatchingItem> expected;
    };
    // The last two cases settle ties at time 100. The movie comes before the show although its
    // identifier is lower, 2 against 3, so the kind is compared before the identifier. Within one
    // kind the higher identifier leads.
    const Case cases[] = {
        {"no movies", {}, {showEntry(2, 100), showEntry(3, 300)}, {showAt(3, 300), showAt(2, 100)}},
        {"no shows", {movieEntry(2, 100), movieEntry(3, 300)}, {}, {movieAt(3, 300), movieAt(2, 100)}},
        {"nothing", {}, {}, {}},
        {"same time: movie first", {movieEntry(2, 100)}, {showEntry(3, 100)}, {movieAt(2, 100), showAt(3, 100)}},
        {"same time and kind: higher identifier first", {movieEntry(2, 100), movieEntry(3, 100)}, {},
         {movieAt(3, 100), movieAt(2, 100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto repository = stub({}, c.movies, c.shows);
        EXPECT_EQ(main.run(repository.fetchUnifiedContinueWatching(std::nullopt)), c.expected);
    }
}

TEST(PersonalizationContractTest, DefaultsRunOnTheMainExecutorAndPassFailuresOn)
{
    MainLoop main;
    ScriptedRepository repository;
    // Entered from the pool, the defaults call the required operations on the main executor.
    const auto fromPool = [&](auto operation) {
        // The operation starts on the pool while main.run pumps the main loop on this thread.
        // Without that pumping, a default that moves to the main executor would wait for good.
        auto handle = Architecture::spawn(std::move(operation), &Architecture::globalExecutor());
        return main.run(handle.value());
    };
    // The scripted history has two entries, so a single one shows that the limit was applied.
    EXPECT_EQ(fromPool(repository.fetchMovieHistoryPage(std::nullopt, 1, std::nullopt)).items.size(), 1U);
    EXPECT_EQ(fromPool(repository.updateProgress(uuidOf(1), ProgressUpdateRequest(7, std::nullopt, std::nullopt),
                                                 uuidOf(2))),
              historyEntry(7));
    // The show is 1, the additional identifier 2 and the episode 3, so getting 3 back shows that
    // they were not mixed up.
    EXPECT_EQ(fromPool(repository.updateProgress(uuidOf(1), uuidOf(3), ProgressUpdateRequest(7, true, std::nullopt),
                                                 uuidOf(2)))
                  .episodeID,
              uuidOf(3));
    // Read after the pool calls have finished, so it covers the history fetch and the movie update
    // made from there.
    EXPECT_EQ(repository.offMainCalls, 0);

    repository.historyFails = true;
    EXPECT_THROW(main.run(repository.fetchMovieHistoryPage(std::nullopt, 1, std::nullopt)), AppError);
    try {
        main.run(repository.updateProgress(uuidOf(1), ProgressUpdateRequest(-1, std::nullopt, std::nullopt), uuidOf(2)));
        ADD_FAILURE() << "the owner's update succeeded";
    } catch (const AppError& error) {
        // Compared by value and not merely by type: the required operation's error arrives as it
        // was thrown, with no wrapping.
        EXPECT_EQ(error, AppError::validation("negative"));
    }
}

TEST(PersonalizationContractTest, MergedListAwaitsTheMoviesFirst)
{
    MainLoop main;
    // The times interleave, 300 and 100 around the show's 200, so the expected list cannot come
    // from just appending one list to the other.
    const std::vector<ContinueWatchingItem> movies = {movieEntry(2, 100), movieEntry(3, 300)};
    const std::vector<ShowContinueWatchingItem> shows = {showEntry(4, 200)};

    {
        SCOPED_TRACE("shows arrive first");
        ScriptedRepository repository;
        UnifiedRun run(main, repository);
        // Both fetches are parked before either is settled, so the merge starts them together even
        // though it awaits them in turn.
        ASSERT_TRUE(repository.movies.waiter && repository.shows.waiter);
        EXPECT_EQ(repository.locales, (std::vector<PersonalizationRepository::Locale>{"de-DE", "de-DE"}));
        repository.shows.waiter->resume(shows);
        // The shows are in, but the merge is still waiting for the movies.
        EXPECT_FALSE(run.finished());
        repository.movies.waiter->resume(movies);
        EXPECT_EQ(run.value(), (UnifiedList{movieAt(3, 300), showAt(4, 200), movieAt(2, 100)}));
        EXPECT_EQ(repository.offMainCalls, 0);
    }
    {
        SCOPED_TRACE("the show failure waits for the movies");
        ScriptedRepository repository;
        UnifiedRun run(main, repository);
        // The error is not reported yet: the merge looks at the shows' outcome only after the
        // movies have arrived.
        repository.shows.waiter->resumeThrowing(AppError::network("shows"));
        EXPECT_FALSE(run.finished());
        repository.movies.waiter->resume(movies);
        EXPECT_EQ(run.failure(), "Network error: shows");
    }
    {
        SCOPED_TRACE("both fail, shows first: the movie failure wins");
        ScriptedRepository repository;
        UnifiedRun run(main, repository);
        repository.shows.waiter->resumeThrowing(AppError::network("shows"));
        // The shows failed earlier in time, yet the error of the list awaited first is the one
        // reported.
        repository.movies.waiter->resumeThrowing(AppError::network("movies"));
        EXPECT_EQ(run.failure(), "Network error: movies");
    }
    {
        SCOPED_TRACE("the movie failure cancels the shows and waits for them");
        ScriptedRepository repository;
        UnifiedRun run(main, repository);
        repository.movies.waiter->resumeThrowing(AppError::network("movies"));
        // The movie error is already known, but the merge does not end while the show fetch is
        // still running, so no fetch outlives it.
        EXPECT_FALSE(run.finished());
        EXPECT_TRUE(repository.shows.cancelled);
        // Cancellation reaches the sibling that is still running and not the fetch that has
        // already failed.
        EXPECT_FALSE(repository.movies.cancelled);
        // Ends the held fetch the way a cancelled transfer would. This second error is dropped in
        // favour of the movie error that led to it.
        repository.shows.waiter->resumeThrowing(Architecture::CancellationError());
        EXPECT_EQ(run.failure(), "Network error: movies");
    }
}

TEST(PersonalizationContractTest, ContractErrorsCompareByCaseAndScopes)
{
    using Error = VersionedPersonalizationContractError;
    using Scope = HomeBootstrapResponse::AccountScope;
    // The expected scope comes first and the actual one second; the description below spells out
    // the same order.
    const Error mismatch = Error::accountScopeMismatch(Scope::authenticated, Scope::anonymous);
    EXPECT_EQ(Error::unsupported(), Error::unsupported());
    EXPECT_EQ(mismatch, Error::accountScopeMismatch(Scope::authenticated, Scope::anonymous));
    // Swapping the two scopes gives a different error, so equality compares them by position.
    EXPECT_NE(mismatch, Error::accountScopeMismatch(Scope::anonymous, Scope::authenticated));
    // One differing scope is enough to make two mismatches unequal.
    EXPECT_NE(mismatch, Error::accountScopeMismatch(Scope::authenticated, Scope::authenticated));
    EXPECT_NE(Error::unsupported(), Error::notModifiedWithoutCachedRepresentation());
    EXPECT_EQ(mismatch.asAccountScopeMismatch()->expected, Scope::authenticated);

    EXPECT_EQ(mismatch.description(), "accountScopeMismatch(expected: authenticated, actual: anonymous)");
    EXPECT_EQ(Error::notModifiedWithoutCachedRepresentation().description(), "notModifiedWithoutCachedRepresentation");
    EXPECT_EQ(Error::unsupported().domain(), "Vantrel.VersionedPersonalizationContractError");
    // Codes go by case and not by scopes: 0 for the mismatch, 1 for unsupported and 2 for not
    // modified. Reordering the cases must not change these numbers.
    EXPECT_EQ(std::vector<std::int64_t>({mismatch.code(), Error::unsupported().code(),
                                         Error::notModifiedWithoutCachedRepresentation().code()}),
              (std::vector<std::int64_t>{0, 1, 2}));
}
