/*
 * Exercises a gate that runs one file operation at a time, with operations that block on a
 * hand-opened latch so that a test picks the moment each one ends. start() turns an OperationPlan
 * into a call on the gate in a detached task, and the Probe shared by the plans records entries,
 * overlap and cancellation. Before each step that depends on order, a test waits until a latch has
 * a sleeper or the gate's waitsBegun() has risen. The last test drops the latches and lets eight
 * seeded callers compete, checking that they finish and never overlap.
 */
#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"
#include "client/downloads/DownloadReadyFileTransferGate.h"
#include "client/downloads/download_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

namespace Vantrel::DownloadTransferGateTests {

using Architecture::Task;
using Architecture::TaskHandle;
using Kind = DownloadReadyFileTransferOperation;

/// Opened by the test, once something waits on it. A wait ends early when its task is
/// cancelled, unless it is stubborn.
struct Latch {
    Architecture::ManualClock clock;

    Task<void> wait() { co_await clock.sleep(std::chrono::seconds(1)); }
    bool waiting() const { return clock.sleeperCount() > 0; }
    // Advances by exactly the second that wait() sleeps for, so it has to follow waiting() turning
    // true: a sleeper that came later would count its second from the advanced time and stay
    // suspended.
    void open() { clock.advance(std::chrono::seconds(1)); }
};

using DownloadTesting::eventually;

MediaDownload gateRecord(const std::string& id)
{
    return DownloadTesting::record(id, MediaDownloadAsset::movie(DownloadTesting::movieID),
                                   MediaDownloadState::downloading, DownloadTesting::at(1));
}

// Shared by the operations of one test. The fields are atomic because detached tasks write them
// while the test body reads them.
struct Probe {
    std::atomic<int> calls = 0;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<bool> sawCancellation = false;

    void enter()
    {
        ++calls;
        // fetch_add returns the count before the increment: the first operation sees 0, while one
        // that enters before the first has left sees 1 and sets the flag for the rest of the test.
        if (running.fetch_add(1) != 0) {
            overlapped = true;
        }
    }
    void leave() { --running; }
};

// Both pointers are borrowed, so the probe and the latch must outlive the operation. The result
// becomes the id of the returned record, or part of the error text, and so tells whose operation a
// caller was given.
struct OperationPlan {
    Probe* probe;
    Latch* latch;
    std::string result;
    bool stubborn = false;
    // Runs after the probe is entered and before the latch is awaited, thus from within the
    // running operation. An empty function is skipped.
    std::function<Task<void>()> inside{};
    bool fails = false;
};

// Takes the plan by value so that the coroutine frame owns it across suspensions. Exceptions are
// held back until the probe has been left; otherwise a cancelled operation would stay counted as
// running and the next one would look like an overlap.
Task<MediaDownload> gateProbeOperation(OperationPlan plan)
{
    plan.probe->enter();
    std::exception_ptr failure;
    try {
        if (plan.inside) {
            co_await plan.inside();
        }
        if (plan.stubborn) {
            // The wait gets a task of its own, which a cancellation of this one does not reach, so
            // the operation goes on until the latch opens.
            co_await Architecture::spawnDetached(plan.latch->wait()).value();
        } else {
            co_await plan.latch->wait();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Asked after the wait, so a stubborn operation records its cancellation even though it still
    // returns a record.
    if (Architecture::isCurrentTaskCancelled()) {
        plan.probe->sawCancellation = true;
    }
    plan.probe->leave();
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (plan.fails) {
        throw Architecture::AppError::network("transfer " + plan.result + " failed");
    }
    co_return gateRecord(plan.result);
}

DownloadReadyFileTransferGate::Operation operation(OperationPlan plan)
{
    // The plan is copied into the coroutine's parameter on each call, so the running operation
    // does not depend on this lambda staying alive.
    return [plan] { return gateProbeOperation(plan); };
}

class DownloadTransferGateTest : public ::testing::Test {
protected:
    std::shared_ptr<DownloadReadyFileTransferGate> gate = std::make_shared<DownloadReadyFileTransferGate>();
    Probe probe;

    TaskHandle<MediaDownload> start(const std::string& id, Kind kind, OperationPlan plan)
    {
        return Architecture::spawnDetached(gate->run(id, kind, operation(std::move(plan))));
    }
    TaskHandle<void> cancel(const std::string& id) { return Architecture::spawnDetached(gate->cancelAndWait(id)); }

    // Folds a record, a cancellation and an application error into one comparable string. It
    // blocks until the task ends, so the tests call finishes() first, which gives up after a
    // while.
    static std::string outcome(const TaskHandle<MediaDownload>& handle)
    {
        try {
            return Architecture::blockingWait(handle.value()).id;
        } catch (const Architecture::CancellationError&) {
            return "cancelled";
        } catch (const Architecture::AppError& error) {
            return error.description();
        }
    }
    static bool finishes(const TaskHandle<MediaDownload>& handle) { return eventually([&] { return handle.isFinished(); }); }
    static bool finishes(const TaskHandle<void>& handle) { return eventually([&] { return handle.isFinished(); }); }
    /// Waits until `count` more calls than `since` wait on an operation they do not run.
    bool waiting(std::uint64_t since, std::uint64_t count) const
    {
        // The count is cumulative: a caller that wakes and goes back to waiting is counted again,
        // which is how three callers come to four waits in the first test.
        return eventually([&] { return gate->waitsBegun() >= since + count; });
    }
};

TEST_F(DownloadTransferGateTest, ACallJoinsTheSameOperationAndEveryOtherWaitsItsTurn)
{
    Latch first, joined, reconciliation, other;
    TaskHandle<MediaDownload> a = start("a", Kind::fileTransfer, {&probe, &first, "a-1"});
    ASSERT_TRUE(eventually([&] { return first.waiting(); }));
    TaskHandle<MediaDownload> aAgain = start("a", Kind::fileTransfer, {&probe, &joined, "a-2"});
    TaskHandle<MediaDownload> aReconcile = start("a", Kind::reconciliation, {&probe, &reconciliation, "a-r"});
    TaskHandle<MediaDownload> b = start("b", Kind::fileTransfer, {&probe, &other, "b"});
    // Without this check the first latch could open before the three calls arrived, and the second
    // call for "a" would run its own plan instead of joining.
    ASSERT_TRUE(waiting(0, 3));
    EXPECT_EQ(probe.calls, 1);
    first.open();
    ASSERT_TRUE(finishes(a) && finishes(aAgain));
    EXPECT_EQ(outcome(a), "a-1");
    // The joiner's own plan would have given "a-2"; getting "a-1" shows that it was dropped in
    // favour of the running one.
    EXPECT_EQ(outcome(aAgain), "a-1");
    // The reconciliation and the other download run one after the other, in either order: once
    // one runs, the other has gone back to waiting on it.
    ASSERT_TRUE(eventually([&] { return reconciliation.waiting() || other.waiting(); }));
    ASSERT_TRUE(waiting(0, 4));
    EXPECT_NE(reconciliation.waiting(), other.waiting());
    // Chosen by which latch has a sleeper, so the remaining steps hold for both orders.
    Latch& second = reconciliation.waiting() ? reconciliation : other;
    Latch& third = reconciliation.waiting() ? other : reconciliation;
    second.open();
    ASSERT_TRUE(eventually([&] { return third.waiting(); }));
    third.open();
    ASSERT_TRUE(finishes(aReconcile) && finishes(b));
    EXPECT_EQ(outcome(aReconcile), "a-r");
    EXPECT_EQ(outcome(b), "b");
    // Four calls but three operations, as "a-1" served two of them.
    EXPECT_EQ(probe.calls, 3);
    EXPECT_FALSE(probe.overlapped);
}

TEST_F(DownloadTransferGateTest, JoinersShareTheOperationsFailure)
{
    Latch latch, unused;
    TaskHandle<MediaDownload> a = start("a", Kind::reconciliation, {&probe, &latch, "a", false, {}, true});
    ASSERT_TRUE(eventually([&] { return latch.waiting(); }));
    // This plan would succeed as "other", so receiving the error of "a" shows that a joiner gets
    // the failure and does not start a retry.
    TaskHandle<MediaDownload> joined = start("a", Kind::reconciliation, {&probe, &unused, "other"});
    ASSERT_TRUE(waiting(0, 1));
    latch.open();
    ASSERT_TRUE(finishes(a) && finishes(joined));
    EXPECT_EQ(outcome(a), "Network error: transfer a failed");
    EXPECT_EQ(outcome(joined), "Network error: transfer a failed");
    EXPECT_EQ(probe.calls, 1);
}

TEST_F(DownloadTransferGateTest, CancellationsRefuseNewCallsAndWaitersThatWakeAfterThem)
{
    Latch stubborn, later, never;
    TaskHandle<MediaDownload> a = start("a", Kind::fileTransfer, {&probe, &stubborn, "a", true});
    ASSERT_TRUE(eventually([&] { return stubborn.waiting(); }));
    TaskHandle<MediaDownload> waiterC = start("c", Kind::fileTransfer, {&probe, &never, "c"});
    TaskHandle<MediaDownload> waiterB = start("b", Kind::fileTransfer, {&probe, &later, "b"});
    ASSERT_TRUE(waiting(0, 2));
    // A cancellation of a download without an operation ends at once, yet its waiter is refused
    // when it wakes.
    TaskHandle<void> cancelC = cancel("c");
    ASSERT_TRUE(finishes(cancelC));
    // While the cancellation of "a" waits for its stubborn operation, "a" is refused at once.
    TaskHandle<void> cancelA = cancel("a");
    // The third wait, after those of "c" and "b", belongs to the cancellation of "a". Only from
    // then on is a new call for "a" certain to meet it.
    ASSERT_TRUE(waiting(0, 3));
    EXPECT_FALSE(cancelA.isFinished());
    TaskHandle<MediaDownload> refused = start("a", Kind::reconciliation, {&probe, &never, "a-again"});
    ASSERT_TRUE(finishes(refused));
    EXPECT_EQ(outcome(refused), "cancelled");
    stubborn.open();
    ASSERT_TRUE(finishes(cancelA) && finishes(a) && finishes(waiterC));
    // Cancelling does not replace a result: the operation returned a record in spite of it, and
    // its caller receives that record.
    EXPECT_EQ(outcome(a), "a");
    EXPECT_TRUE(probe.sawCancellation);
    EXPECT_EQ(outcome(waiterC), "cancelled");
    // "b" was not concerned and runs once the gate is free.
    ASSERT_TRUE(eventually([&] { return later.waiting(); }));
    later.open();
    ASSERT_TRUE(finishes(waiterB));
    EXPECT_EQ(outcome(waiterB), "b");

    // While everything is cancelled, every download is refused.
    Latch last;
    TaskHandle<MediaDownload> d = start("d", Kind::fileTransfer, {&probe, &last, "d", true});
    ASSERT_TRUE(eventually([&] { return last.waiting(); }));
    // The waits above are already in the count, so the next check needs a fresh starting point.
    const std::uint64_t beforeCancellingAll = gate->waitsBegun();
    TaskHandle<void> cancelAll = Architecture::spawnDetached(gate->cancelAllAndWait());
    ASSERT_TRUE(waiting(beforeCancellingAll, 1));
    TaskHandle<MediaDownload> refusedE = start("e", Kind::fileTransfer, {&probe, &never, "e"});
    ASSERT_TRUE(finishes(refusedE));
    EXPECT_EQ(outcome(refusedE), "cancelled");
    last.open();
    ASSERT_TRUE(finishes(cancelAll) && finishes(d));
    EXPECT_EQ(probe.calls, 3);
    EXPECT_FALSE(probe.overlapped);
}

// An operation cannot end while it awaits its own cancellation, so a gate that waited for it to
// end would deadlock here.
TEST_F(DownloadTransferGateTest, CancellingFromInsideAnOperationDoesNotWaitForItself)
{
    // A download that cancels itself.
    Latch own;
    // A member cannot be captured by name, so the lambdas below copy this local pointer.
    const std::shared_ptr<DownloadReadyFileTransferGate> gate = this->gate;
    // Stubborn because the operation has cancelled its own task by the time it reaches the latch,
    // where a plain wait would end early.
    TaskHandle<MediaDownload> a = start("a", Kind::fileTransfer,
                                        {&probe, &own, "a", true, [gate] { return gate->cancelAndWait("a"); }});
    // The latch gets its sleeper only after cancelAndWait has returned, so reaching this state
    // already rules out the deadlock.
    ASSERT_TRUE(eventually([&] { return own.waiting(); }));
    own.open();
    ASSERT_TRUE(finishes(a));
    EXPECT_EQ(outcome(a), "a");
    EXPECT_TRUE(probe.sawCancellation);

    // Stopping everything from inside: the others are cancelled and awaited, the caller's own
    // entry stays, so a new call waits for it; then the gate admits calls as before.
    Latch inside, next;
    std::atomic<bool> stopped = false;
    TaskHandle<MediaDownload> b = start("b", Kind::reconciliation,
                                        {&probe, &inside, "b", true, [gate, &stopped]() -> Task<void> {
                                             co_await gate->cancelAllAndWait();
                                             stopped = true;
                                         }});
    ASSERT_TRUE(eventually([&] { return stopped && inside.waiting(); }));
    const std::uint64_t beforeC = gate->waitsBegun();
    TaskHandle<MediaDownload> c = start("c", Kind::fileTransfer, {&probe, &next, "c"});
    ASSERT_TRUE(waiting(beforeC, 1));
    EXPECT_FALSE(next.waiting());
    inside.open();
    ASSERT_TRUE(finishes(b));
    ASSERT_TRUE(eventually([&] { return next.waiting(); }));
    next.open();
    ASSERT_TRUE(finishes(c));
    EXPECT_EQ(outcome(c), "c");
    EXPECT_FALSE(probe.overlapped);
}

// The fixed seed repeats a caller's sequence of choices from run to run, while the interleaving of
// the callers stays free.
Task<void> gateStressCaller(std::shared_ptr<DownloadReadyFileTransferGate> gate, Probe* probe, unsigned seed)
{
    std::mt19937 random(seed);
    const std::array<std::string, 3> ids = {"x", "y", "z"};
    for (int round = 0; round < 200; ++round) {
        const std::string& id = ids[random() % ids.size()];
        // Of ten values, 0 cancels everything, 1 and 2 cancel one id, and 3 to 9 run an operation:
        // 3, 5, 7 and 9 as a file transfer, 4, 6 and 8 as a reconciliation.
        const unsigned choice = random() % 10;
        if (choice == 0) {
            co_await gate->cancelAllAndWait();
        } else if (choice < 3) {
            co_await gate->cancelAndWait(id);
        } else {
            const Kind kind = choice % 2 ? Kind::fileTransfer : Kind::reconciliation;
            // Refusals are expected and the loop goes on. Other errors leave the coroutine and
            // surface in the test's blockingWait.
            try {
                // The captures live in the closure and not in the coroutine frame, so the closure
                // has to stay alive until its task ends.
                co_await gate->run(id, kind, [probe, id]() -> Task<MediaDownload> {
                    probe->enter();
                    for (int step = 0; step < 3; ++step) {
                        // Each yield lets other callers move while this one is inside, which is
                        // when a second entry would be noticed.
                        co_await Architecture::yieldNow();
                    }
                    probe->leave();
                    co_return gateRecord(id);
                });
            } catch (const Architecture::CancellationError&) {
            }
        }
    }
}

TEST_F(DownloadTransferGateTest, ConcurrentCallersNeverRunTwoOperationsAtOnce)
{
    std::vector<TaskHandle<void>> callers;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        callers.push_back(Architecture::spawnDetached(gateStressCaller(gate, &probe, seed)));
    }
    for (const TaskHandle<void>& caller : callers) {
        // The limit turns a caller that never wakes into a failed test, where blockingWait alone
        // would hang.
        ASSERT_TRUE(eventually([&] { return caller.isFinished(); }, std::chrono::seconds(60)));
        Architecture::blockingWait(caller.value());
    }
    EXPECT_FALSE(probe.overlapped);
    // Had each call been refused, the absence of overlap would prove nothing.
    EXPECT_GT(probe.calls, 0);
}

} // namespace Vantrel::DownloadTransferGateTests
