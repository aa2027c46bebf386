/*
 * Checks how the poster loader shares, queues, refuses, cancels and caches fetches. Fixture tests
 * start waiters as detached tasks, wait until the loader's counters show them, then settle the
 * scripted fetches by hand and compare how the waiters ended. Time moves only through the hand
 * clock, so cache lifetimes are tested without sleeping. The last tests drop the step by step
 * script: one lets a crowd of refused posters retry, the other runs self-answering fetches under
 * random cancellation.
 */
#include "client/presentation/admin/posters/AdminPosterLoader.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "client/adminposters/admin_poster_loader_fakes.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace Vantrel {
namespace {

using AdminPosterTesting::eventually;
using AdminPosterTesting::HandClock;
using AdminPosterTesting::Path;
using AdminPosterTesting::ScriptedFetch;
using Architecture::blockingWait;
using Architecture::TaskHandle;

// Server and locale are fixed, so two calls with the same id build equal requests, and these share
// a flight or a cache entry.
AdminPosterRequest movie(std::int64_t id, std::string locale = "en-US")
{
    return {AdminPosterSource::tmdbMovie(id), "https://server.test|", std::move(locale)};
}

/// What a waiter ended with: its path, or the kind of error it threw.
struct Ending {
    // The default is the unexpected kind, so an Ending that nobody filled in never equals a path,
    // a cancellation or a refusal.
    enum class Kind { path, cancelled, queueFull, other } kind = Kind::other;
    Path path;
    friend bool operator==(const Ending&, const Ending&) = default;
};

Ending answered(Path path) { return {Ending::Kind::path, std::move(path)}; }
const Ending cancelled{Ending::Kind::cancelled, std::nullopt};
const Ending refused{Ending::Kind::queueFull, std::nullopt};

// Turns exceptions into values that tests can compare. The arguments are taken by value because
// the coroutine runs detached and may outlive the caller's copies; the shared pointer also keeps
// the loader alive until the waiter ends.
Architecture::Task<Ending> endingOf(std::shared_ptr<AdminPosterLoader> loader, AdminPosterRequest request,
                                    AdminPosterLoader::Fetch fetch)
{
    try {
        co_return answered(co_await loader->posterPath(std::move(request), std::move(fetch)));
    } catch (const Architecture::CancellationError&) {
        co_return cancelled;
    } catch (const AdminPosterLoadError&) {
        co_return refused;
    } catch (...) {
        co_return Ending{};
    }
}

struct LoaderFixture : ::testing::Test {
    HandClock clock;
    ScriptedFetch script;
    // The initialiser calls make(), which reads the clock member, so the clock must stay declared
    // above the loader.
    std::shared_ptr<AdminPosterLoader> loader = make();
    std::vector<TaskHandle<Ending>> handles;

    std::shared_ptr<AdminPosterLoader> make(AdminPosterLoaderConfiguration configuration = {})
    {
        // Replaces whatever clock the caller's configuration carried, so that advance() governs
        // the loader under test.
        configuration.now = clock.reader();
        return AdminPosterLoader::make(std::move(configuration));
    }
    AdminPosterLoader::Counts counts() { return blockingWait(loader->counts()); }

    /// A waiter for `request`, started once the loader has taken the one before it.
    TaskHandle<Ending> ask(const AdminPosterRequest& request, AdminPosterLoader::Fetch fetch = {})
    {
        // The count is taken before spawning because a rise above it shows that the new waiter has
        // arrived. This needs the other waiters to hold still meanwhile: one leaving at the same
        // time would hide the rise.
        const std::size_t before = counts().waiters;
        handles.push_back(Architecture::spawnDetached(endingOf(loader, request, fetch ? fetch : script.fetch())));
        const TaskHandle<Ending> handle = handles.back();
        // A cache hit or a refusal can end before it is ever seen as a waiter, so a finished
        // handle counts as well.
        EXPECT_TRUE(eventually([&] { return counts().waiters > before || handle.isFinished(); }));
        return handle;
    }
    Ending ending(const TaskHandle<Ending>& handle) { return blockingWait(handle.value()); }
    /// A request answered through the cache or a fetch answered at once with `path`.
    Ending load(const AdminPosterRequest& request, Path path = std::nullopt)
    {
        auto handle = ask(request);
        if (!handle.isFinished()) {
            // The fetch may not have reached the script yet, in which case answer() returns false
            // and is tried again. It also stops when the waiter ends without a fetch.
            EXPECT_TRUE(eventually([&] { return script.answer(request, path) || handle.isFinished(); }));
        }
        return ending(handle);
    }

    void TearDown() override
    {
        // Answer everything still asked for, so every waiter ends.
        EXPECT_TRUE(eventually([&] {
            // One pass is not enough when flights are queued: answering the running fetches frees
            // slots, and the next fetches park only after that.
            script.answerAll("/teardown.jpg");
            return counts().flights == 0;
        }));
        for (const auto& handle : handles) {
            blockingWait(handle.value());
        }
    }
};

TEST_F(LoaderFixture, IdenticalRequestsShareOneFetchAndLaterFetchesAreNeverCalled)
{
    const auto first = ask(movie(603));
    const auto second = ask(movie(603));
    ScriptedFetch other;
    // This waiter brings its own script, which must stay unused because the flight already has a
    // fetch.
    const auto third = ask(movie(603), other.fetch());
    EXPECT_EQ(counts().flights, 1u);
    ASSERT_TRUE(eventually([&] { return script.answer(movie(603), "/matrix.jpg"); }));
    for (const auto& handle : {first, second, third}) {
        EXPECT_EQ(ending(handle), answered("/matrix.jpg"));
    }
    EXPECT_EQ(script.callCount(movie(603)), 1u);
    EXPECT_TRUE(other.calls().empty());
}

TEST_F(LoaderFixture, ThreeFetchesRunAndTheRestStartInArrivalOrder)
{
    for (std::int64_t id = 1; id <= 6; ++id) {
        ask(movie(id));
    }
    ASSERT_TRUE(eventually([&] { return script.waiting() == 3; }));
    EXPECT_EQ(counts().queued, 3u);
    // The middle fetch is answered first, so the start order cannot be mistaken for the order of
    // the answers: 2 ends and 4 starts, 1 ends and 5 starts, 3 ends and 6 starts.
    ASSERT_TRUE(script.answer(movie(2), "/2.jpg"));
    // The waiting count alone would not do, since it was already 3 before the answer; the call for
    // 4 shows that the freed slot was used again.
    ASSERT_TRUE(eventually([&] { return script.waiting() == 3 && script.callCount(movie(4)) == 1; }));
    ASSERT_TRUE(script.answer(movie(1), "/1.jpg"));
    ASSERT_TRUE(eventually([&] { return script.calls().size() == 5; }));
    ASSERT_TRUE(script.answer(movie(3), "/3.jpg"));
    ASSERT_TRUE(eventually([&] { return script.calls().size() == 6; }));
    std::vector<std::int64_t> order;
    for (const auto& call : script.calls()) {
        order.push_back(call.source.tmdbID());
    }
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(LoaderFixture, The65thDistinctPendingRequestIsRefusedWhileJoiningIsNot)
{
    // With three fetches running, the other 61 flights are queued, and together they fill the
    // limit of 64.
    for (std::int64_t id = 1; id <= 64; ++id) {
        ask(movie(id));
    }
    EXPECT_EQ(counts().flights, 64u);
    EXPECT_EQ(ending(ask(movie(65))), refused);
    const auto joined = ask(movie(40));
    EXPECT_EQ(counts().flights, 64u);
    // 64 first waiters plus the one that joined flight 40. The refused request left no waiter
    // behind.
    EXPECT_EQ(counts().waiters, 65u);
    // A refused request asks again once there is room: a fetch finishing makes it.
    auto room = Architecture::spawnDetached(loader->nextVacancy());
    ASSERT_TRUE(script.answer(movie(1), "/1.jpg"));
    blockingWait(room.value());
    const auto taken = ask(movie(65));
    // A refusal would have finished the handle, so an unfinished one means the request was
    // accepted this time.
    EXPECT_FALSE(taken.isFinished());
    // Request 65 stands behind the flights queued earlier, so the running fetches are answered
    // round after round until its turn comes.
    ASSERT_TRUE(eventually([&] {
        script.answerAll("/all.jpg");
        return taken.isFinished();
    }));
    EXPECT_EQ(ending(taken), answered("/all.jpg"));
}

TEST_F(LoaderFixture, AnswersAreTrimmedAndCachedForTheirLifetimes)
{
    EXPECT_EQ(load(movie(1), "  /poster.jpg\n"), answered("/poster.jpg"));
    // An answer of only whitespace trims to nothing and counts as "no poster", which is cached as
    // well.
    EXPECT_EQ(load(movie(2), " \n "), answered(std::nullopt));
    clock.advance(299.9);
    // No path is scripted here, so "/poster.jpg" can only come from the cache.
    EXPECT_EQ(load(movie(1)), answered("/poster.jpg"));
    EXPECT_EQ(load(movie(2)), answered(std::nullopt));
    // An empty answer from the script would look just like the cached "no poster" for movie 2, so
    // the unchanged call count is what proves the hit.
    EXPECT_EQ(script.calls().size(), 2u);
    clock.advance(0.1); // exactly 300 s: expired
    EXPECT_EQ(load(movie(2), "/found.jpg"), answered("/found.jpg"));
    EXPECT_EQ(script.callCount(movie(2)), 2u);

    // A failure answers "no poster" to everybody, for 15 seconds.
    const auto first = ask(movie(3));
    const auto second = ask(movie(3));
    ASSERT_TRUE(eventually([&] {
        return script.fail(movie(3), std::make_exception_ptr(std::runtime_error("offline")));
    }));
    EXPECT_EQ(ending(first), answered(std::nullopt));
    EXPECT_EQ(ending(second), answered(std::nullopt));
    // Ten seconds is inside the failure's lifetime; the five added below make exactly 15, when the
    // entry has expired and the movie is fetched again.
    clock.advance(10);
    EXPECT_EQ(load(movie(3)), answered(std::nullopt));
    EXPECT_EQ(script.callCount(movie(3)), 1u);
    clock.advance(5);
    EXPECT_EQ(load(movie(3), "/3.jpg"), answered("/3.jpg"));
    EXPECT_EQ(script.callCount(movie(3)), 2u);
}

TEST_F(LoaderFixture, AFetchEndingCancelledAnswersCancelledAndCachesNothing)
{
    // Both ways a fetch can report cancellation are tried on the same movie. The second round gets
    // a fetch of its own only because the first one cached nothing, hence two calls at the end.
    for (auto error : {std::make_exception_ptr(Architecture::CancellationError()),
                       std::make_exception_ptr(VantrelNetwork::URLError(VantrelNetwork::URLError::Code::cancelled))}) {
        const auto waiter = ask(movie(7));
        ASSERT_TRUE(eventually([&] { return script.fail(movie(7), error); }));
        EXPECT_EQ(ending(waiter), cancelled);
        EXPECT_FALSE(blockingWait(loader->isCached(movie(7))));
    }
    EXPECT_EQ(script.callCount(movie(7)), 2u);
}

TEST_F(LoaderFixture, CancellingOneOfTwoWaitersLeavesTheOther)
{
    const auto leaving = ask(movie(1));
    const auto staying = ask(movie(1));
    leaving.cancel();
    EXPECT_EQ(ending(leaving), cancelled);
    ASSERT_TRUE(eventually([&] { return script.answer(movie(1), "/1.jpg"); }));
    EXPECT_EQ(ending(staying), answered("/1.jpg"));
}

TEST_F(LoaderFixture, CancellingTheOnlyWaiterOfAQueuedFlightRemovesItWithoutAFetch)
{
    for (std::int64_t id = 1; id <= 3; ++id) {
        ask(movie(id));
    }
    // Three fetches already hold the slots, so this flight can only queue.
    const auto queued = ask(movie(4));
    EXPECT_EQ(counts().queued, 1u);
    queued.cancel();
    EXPECT_EQ(ending(queued), cancelled);
    EXPECT_EQ(counts().flights, 3u);
    EXPECT_EQ(counts().queued, 0u);
    EXPECT_EQ(script.answerAll("/x.jpg"), 3u);
    // Waits until the slots are free, since that is when a flight left in the queue would be
    // started.
    ASSERT_TRUE(eventually([&] { return counts().running == 0; }));
    EXPECT_EQ(script.callCount(movie(4)), 0u);
}

TEST_F(LoaderFixture, CancellingTheOnlyWaiterOfARunningFetchDropsItsResult)
{
    const auto first = ask(movie(1));
    // The fetch must have started before the cancel, otherwise the test would not cover a running
    // one.
    ASSERT_TRUE(eventually([&] { return script.waiting() == 1; }));
    first.cancel();
    EXPECT_EQ(ending(first), cancelled);
    EXPECT_EQ(counts().flights, 0u);
    EXPECT_EQ(counts().running, 1u); // the slot stays taken until the fetch ends

    // The same request gets a new flight instead of joining the abandoned fetch, so two fetches
    // for it are now running.
    const auto second = ask(movie(1));
    ASSERT_TRUE(eventually([&] { return script.callCount(movie(1)) == 2; }));
    // Both parked calls are for equal requests and the script settles the older one, so this
    // answers the abandoned fetch.
    ASSERT_TRUE(script.answer(movie(1), "/old.jpg"));
    // Falling from two running fetches to one shows that the loader has handled the old answer
    // before the cache is checked.
    ASSERT_TRUE(eventually([&] { return counts().running == 1; }));
    EXPECT_FALSE(blockingWait(loader->isCached(movie(1))));
    EXPECT_FALSE(second.isFinished());
    ASSERT_TRUE(script.answer(movie(1), "/new.jpg"));
    EXPECT_EQ(ending(second), answered("/new.jpg"));
}

TEST_F(LoaderFixture, TheLeastRecentlyUsedEntryGoesAndAHitProtectsOne)
{
    AdminPosterLoaderConfiguration small;
    small.cacheCapacity = 3;
    loader = make(small);
    for (std::int64_t id = 1; id <= 3; ++id) {
        load(movie(id), "/" + std::to_string(id) + ".jpg");
    }
    // The order of use goes from 1, 2, 3 to 2, 3, 1, so adding 4 to the full cache drops 2.
    EXPECT_EQ(load(movie(1)), answered("/1.jpg")); // a hit: 2 is now the oldest
    load(movie(4), "/4.jpg");
    EXPECT_TRUE(blockingWait(loader->isCached(movie(1))));
    EXPECT_FALSE(blockingWait(loader->isCached(movie(2))));
    EXPECT_TRUE(blockingWait(loader->isCached(movie(3))));
    EXPECT_TRUE(blockingWait(loader->isCached(movie(4))));
    EXPECT_EQ(counts().cached, 3u);
}

TEST_F(LoaderFixture, MovieDatabaseIdsBelowOneTouchNoState)
{
    for (const auto& source : {AdminPosterSource::tmdbMovie(0), AdminPosterSource::tmdbShow(-3)}) {
        EXPECT_EQ(blockingWait(loader->posterPath({source, "e", "en"}, script.fetch())), std::nullopt);
    }
    EXPECT_TRUE(script.calls().empty());
    const auto state = counts();
    // The counters are unsigned, so a sum of zero means that each of them is zero.
    EXPECT_EQ(state.cached + state.flights + state.queued + state.running, 0u);
    // Library sources always ask.
    const AdminPosterRequest library{AdminPosterSource::libraryMovie(boost::uuids::uuid{}), "e", "en"};
    EXPECT_EQ(load(library, "/l.jpg"), answered("/l.jpg"));
}

/// What a poster on screen does: asks, and after a refusal asks again once there is room.
Architecture::Task<Path> askUntilTaken(std::shared_ptr<AdminPosterLoader> loader, AdminPosterRequest request,
                                       AdminPosterLoader::Fetch fetch)
{
    for (;;) {
        try {
            // Request and fetch are passed without moving them, because a refusal sends the loop
            // round to use them again.
            co_return co_await loader->posterPath(request, fetch);
        } catch (const AdminPosterLoadError&) {
        }
        // Stands outside the handler because C++ does not allow co_await inside a catch block.
        // Other errors are not caught and end the task.
        co_await loader->nextVacancy();
    }
}

TEST_F(LoaderFixture, RefusedRequestsAskAgainWhenRoomComesAndAllLoadOnce)
{
    std::vector<TaskHandle<Path>> posters;
    // Nothing is answered until all 100 are spawned, so with 64 places up to 36 posters are
    // refused at first.
    for (std::int64_t id = 1; id <= 100; ++id) {
        posters.push_back(Architecture::spawnDetached(askUntilTaken(loader, movie(id), script.fetch())));
    }
    std::size_t answeredCount = 0;
    ASSERT_TRUE(eventually([&] {
        // Works on a copy of the log, which grows as posters get in. Requests settled in an
        // earlier pass are still listed, but answer() returns false for them, so each is counted
        // once.
        const auto calls = script.calls();
        for (const auto& call : calls) {
            if (script.answer(call, "/" + std::to_string(call.source.tmdbID()) + ".jpg")) {
                ++answeredCount;
            }
        }
        return answeredCount == 100;
    }));
    for (std::size_t n = 0; n < posters.size(); ++n) {
        EXPECT_EQ(blockingWait(posters[n].value()), "/" + std::to_string(n + 1) + ".jpg");
    }
    for (std::int64_t id = 1; id <= 100; ++id) {
        // One call per movie shows that a refused attempt never ran its fetch.
        EXPECT_EQ(script.callCount(movie(id)), 1u) << id;
    }
}

/// A fetch that answers by itself after a hop through the pool.
Architecture::Task<Path> quickFetch(const AdminPosterRequest& request)
{
    // The request is held by reference and read after this suspension, so the caller has to keep
    // it alive until the task ends.
    co_await Architecture::yieldNow();
    co_return "/" + std::to_string(request.source.tmdbID()) + ".jpg";
}

TEST(AdminPosterLoaderThreads, ManyWaitersWithRandomCancellationsEachEndOnce)
{
    auto loader = AdminPosterLoader::make();
    std::atomic<int> endings{0};
    std::atomic<int> wrong{0};
    std::atomic<int> fetches{0};
    const AdminPosterLoader::Fetch fetch = [&fetches](const AdminPosterRequest& request) {
        fetches.fetch_add(1);
        return quickFetch(request);
    };
    // The coroutine reaches its captures through the lambda object and the test's locals, so the
    // tasks must be waited for before either goes out of scope.
    auto waiter = [&](AdminPosterRequest request) -> Architecture::Task<void> {
        try {
            const Path path = co_await loader->posterPath(request, fetch);
            if (path != "/" + std::to_string(request.source.tmdbID()) + ".jpg") {
                wrong.fetch_add(1);
            }
        } catch (const Architecture::CancellationError&) {
        } catch (...) {
            // A refusal would land here too. The 50 distinct movies stay below the limit of 64
            // flights, so none is expected.
            wrong.fetch_add(1);
        }
        endings.fetch_add(1);
    };
    // The fixed seed repeats the same draws in each run; how the threads interleave still varies.
    std::mt19937 random(20261229);
    std::vector<TaskHandle<void>> tasks;
    for (int n = 0; n < 200; ++n) {
        // Ids run from 1 to 50 and repeat, so each movie gets four waiters; movie 1 is asked for
        // at n = 0, 50, 100 and 150.
        tasks.push_back(Architecture::spawnDetached(waiter(movie(1 + n % 50))));
        if (random() % 3 == 0) {
            // The pick may be a task that has finished or was cancelled before, and it must still
            // end exactly once.
            tasks[random() % tasks.size()].cancel();
        }
    }
    for (const auto& task : tasks) {
        blockingWait(task.value());
    }
    EXPECT_EQ(endings.load(), 200);
    EXPECT_EQ(wrong.load(), 0);
    // Only an upper bound holds: sharing and the cache save fetches, while a cancelled flight can
    // make a later waiter fetch again.
    EXPECT_LE(fetches.load(), 200);
    // Abandoned fetches may outlast their waiters. Waiting for them also keeps the fetch counter,
    // a local captured by reference, alive for as long as they need it.
    ASSERT_TRUE(eventually([&] {
        const auto state = blockingWait(loader->counts());
        return state.flights == 0 && state.running == 0 && state.queued == 0;
    }));
}

} // namespace
} // namespace Vantrel
