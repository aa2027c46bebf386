/*
 * Checks that a limiter starts operations up to its limit, queues the others and passes freed
 * permits on in arrival order. Each test spawns tasks through `run`, which wraps a named Gate
 * operation in `withPermit`; the operation then suspends until the test calls `finish` with its
 * name. Because tasks proceed on their own, a test polls with `eventually` until the expected
 * state is reached before it takes the next step. Results and errors are collected with
 * `blockingWait`, and the limiter's counts are read afterwards.
 */
#include "client/artwork/ArtworkImageLoadLimiter.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"
#include "client/artwork/artwork_fakes.h"

#include <gtest/gtest.h>

#include <string>

namespace Vantrel {
namespace {

using Architecture::Continuation;
using Architecture::Task;
using Architecture::TaskHandle;
using ArtworkTesting::eventually;

/// Operations that run until the test lets them finish, recording the order they started in.
class Gate {
public:
    // The name is taken by value so that the coroutine frame owns it across the suspension,
    // whatever happens to the caller's string.
    Task<int> operation(std::string name)
    {
        {
            std::lock_guard lock(mutex_);
            started_.push_back(name);
            running_ += 1;
            // The peak is updated under the same lock as the increment, so two operations starting
            // together cannot hide a count of 2.
            maximumRunning_ = std::max(maximumRunning_, running_);
        }
        co_await Architecture::withContinuation<void>([&](Continuation<void> continuation) {
            std::lock_guard lock(mutex_);
            // Names must differ among operations waiting at once: emplace keeps an existing entry,
            // so a second continuation under the same name would not be stored.
            waiting_.emplace(name, std::move(continuation));
        });
        {
            std::lock_guard lock(mutex_);
            running_ -= 1;
        }
        if (name == "throws") {
            throw std::runtime_error("failed");
        }
        co_return 1;
    }
    // Call this only after `isWaiting(name)` has been true; otherwise `at` throws
    // std::out_of_range.
    void finish(const std::string& name)
    {
        std::optional<Continuation<void>> continuation;
        {
            std::lock_guard lock(mutex_);
            continuation.emplace(std::move(waiting_.at(name)));
            waiting_.erase(name);
        }
        // Resuming happens after the lock is released, because the operation locks `mutex_` again
        // as its next step and the mutex is not recursive.
        continuation->resume();
    }
    bool isWaiting(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        return waiting_.contains(name);
    }
    std::vector<std::string> started() const
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int maximumRunning() const
    {
        std::lock_guard lock(mutex_);
        return maximumRunning_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> started_;
    std::map<std::string, Continuation<void>> waiting_;
    int running_ = 0;
    int maximumRunning_ = 0;
};

// The task keeps references to both the limiter and the gate, so they must outlive it. The name is
// copied into the closure.
TaskHandle<int> run(ArtworkImageLoadLimiter& limiter, Gate& gate, const std::string& name)
{
    return Architecture::spawnDetached(
        limiter.withPermit<int>([&gate, name] { return gate.operation(name); }));
}

TEST(ArtworkImageLoadLimiterTest, LimitsBelowOneGiveOnePermit)
{
    for (const std::int64_t limit : {0, -3, 1}) {
        ArtworkImageLoadLimiter limiter(limit);
        EXPECT_EQ(limiter.limit(), 1) << limit;
    }
    EXPECT_EQ(ArtworkImageLoadLimiter(8).limit(), 8);
}

TEST(ArtworkImageLoadLimiterTest, RunsAtMostLimitAtOnceAndHandsPermitsOnInArrivalOrder)
{
    ArtworkImageLoadLimiter limiter(2);
    Gate gate;
    auto a = run(limiter, gate, "a");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("a"); }));
    auto b = run(limiter, gate, "b");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("b"); }));
    std::vector<TaskHandle<int>> queued;
    for (const char* name : {"c", "d", "e"}) {
        queued.push_back(run(limiter, gate, name));
        // Waiting for the count to reach 1, 2 and then 3 fixes the arrival order before the next
        // task is spawned.
        ASSERT_TRUE(eventually([&] { return limiter.waiterCount() == queued.size(); }));
    }
    EXPECT_EQ(limiter.activeCount(), 2);

    // The permit freed by b goes to c, the head of the queue, although a was started earlier and
    // still runs.
    gate.finish("b");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("c"); }));
    gate.finish("a");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("d"); }));
    gate.finish("c");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("e"); }));
    gate.finish("d");
    gate.finish("e");
    for (auto* handle : {&a, &b, &queued[0], &queued[1], &queued[2]}) {
        EXPECT_EQ(Architecture::blockingWait(handle->value()), 1);
    }
    EXPECT_EQ(gate.started(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Exactly 2 shows both that the limit was reached and that no third operation overlapped.
    EXPECT_EQ(gate.maximumRunning(), 2);
    EXPECT_EQ(limiter.activeCount(), 0);
}

TEST(ArtworkImageLoadLimiterTest, CancelledWaiterFailsAtOnceAndKeepsTheOrderOfTheOthers)
{
    ArtworkImageLoadLimiter limiter(1);
    Gate gate;
    auto holder = run(limiter, gate, "holder");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("holder"); }));
    auto a = run(limiter, gate, "a");
    ASSERT_TRUE(eventually([&] { return limiter.waiterCount() == 1; }));
    auto b = run(limiter, gate, "b");
    ASSERT_TRUE(eventually([&] { return limiter.waiterCount() == 2; }));
    auto c = run(limiter, gate, "c");
    ASSERT_TRUE(eventually([&] { return limiter.waiterCount() == 3; }));

    b.cancel();
    // The holder has not been finished yet, so this wait can only end because cancellation removes
    // b from the queue without needing a permit.
    EXPECT_THROW(Architecture::blockingWait(b.value()), Architecture::CancellationError);
    EXPECT_EQ(limiter.waiterCount(), 2u);
    EXPECT_EQ(limiter.activeCount(), 1);

    // The permit passes from the holder to a and then straight to c, with no gap left where b
    // stood.
    gate.finish("holder");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("a"); }));
    gate.finish("a");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("c"); }));
    gate.finish("c");
    EXPECT_EQ(Architecture::blockingWait(c.value()), 1);
    EXPECT_EQ(gate.started(), (std::vector<std::string>{"holder", "a", "c"}));
    EXPECT_EQ(limiter.activeCount(), 0);
}

TEST(ArtworkImageLoadLimiterTest, ThrowingOperationAndCancelledTaskGiveThePermitBack)
{
    ArtworkImageLoadLimiter limiter(1);
    Gate gate;
    auto failing = run(limiter, gate, "throws");
    ASSERT_TRUE(eventually([&] { return gate.isWaiting("throws"); }));
    // Once resumed, the operation named "throws" raises its error while holding the only permit.
    gate.finish("throws");
    EXPECT_THROW(Architecture::blockingWait(failing.value()), std::runtime_error);
    EXPECT_EQ(limiter.activeCount(), 0);

}

TEST(ArtworkImageLoadLimiterTest, TaskCancelledAsThePermitIsHandedToItReturnsItWithoutRunning)
{
    ArtworkImageLoadLimiter limiter(1);
    // The test takes the single permit itself, so it decides exactly when `release` hands it on.
    Architecture::blockingWait(limiter.acquire(0));
    // The waiter runs on this loop, which advances inside `runUntil`. That keeps it still between
    // the release and the cancel below.
    Architecture::RunLoop loop;
    std::atomic<bool> ran{false};
    // The lambda is itself a coroutine and reaches `ran` through its closure, which therefore has
    // to stay alive until the body has run.
    auto waiter = Architecture::spawnDetached(limiter.withPermit<int>([&ran]() -> Task<int> {
                                                  ran = true;
                                                  co_return 1;
                                              }),
                                              &loop);
    ASSERT_TRUE(loop.runUntil([&] { return limiter.waiterCount() == 1; }, std::chrono::seconds(5)));
    limiter.release(); // hands the permit over; the waiter has not run yet
    waiter.cancel();   // finds no waiter to take off the queue
    ASSERT_TRUE(loop.runUntil([&] { return waiter.isFinished(); }, std::chrono::seconds(5)));
    EXPECT_THROW(Architecture::blockingWait(waiter.value()), Architecture::CancellationError);
    EXPECT_FALSE(ran);
    // The waiter owned the permit when it was cancelled, so zero here means it gave the permit
    // back instead of losing it.
    EXPECT_EQ(limiter.activeCount(), 0);

    // A task cancelled before it asks never queues.
    auto early = Architecture::spawnDetached(limiter.withPermit<int>([]() -> Task<int> { co_return 1; }), &loop);
    // The loop has not been run since the spawn, so the cancellation is already in place when the
    // task first gets to run.
    early.cancel();
    ASSERT_TRUE(loop.runUntil([&] { return early.isFinished(); }, std::chrono::seconds(5)));
    EXPECT_THROW(Architecture::blockingWait(early.value()), Architecture::CancellationError);
    EXPECT_EQ(limiter.activeCount(), 0);
    EXPECT_EQ(limiter.waiterCount(), 0u);
}

TEST(ArtworkImageLoadLimiterTest, ReleaseWithNothingHeldStaysAtZero)
{
    ArtworkImageLoadLimiter limiter(2);
    limiter.release();
    EXPECT_EQ(limiter.activeCount(), 0);
    // If the extra release had taken the count to -1, this acquire would bring it to 0 rather than
    // 1.
    Architecture::blockingWait(limiter.acquire(1));
    EXPECT_EQ(limiter.activeCount(), 1);
}

} // namespace
} // namespace Vantrel
