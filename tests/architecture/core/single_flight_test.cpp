/*
 * Checks that callers asking for one key at the same time share a single operation, and what
 * happens when it fails, is cancelled or loses its waiters. Each operation comes from a probe that
 * counts its starts and waits at a gate, so a test decides when it may finish. Callers are spawned
 * one by one, and the tests poll the waiter count or the start count between steps to fix who
 * starts the operation and who joins. A result carries the value and a flag that tells a joining
 * caller from the one that started the work.
 */
#include "architecture/core/SingleFlight.h"

#include "single_flight_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

using namespace Architecture;
using CoreTestSupport::eventually;
using CoreTestSupport::Gate;
using CoreTestSupport::Probe;
using CoreTestSupport::probed;

namespace SingleFlightTests {

namespace {

using Flight = SingleFlight<std::string, int>;
using Policy = SingleFlightWaiterCancellationPolicy;

std::size_t waiters(Flight& flight, const std::string& key) { return blockingWait(flight.waiterCount(key)); }
bool running(Flight& flight, const std::string& key) { return blockingWait(flight.isRunning(key)); }

// The gate is taken by reference and must outlive the task, while the flight is kept alive by the
// shared pointer in the coroutine's frame.
Task<SingleFlightResult<int>> resultAfter(Gate& gate, std::shared_ptr<Flight> flight, Flight::Operation operation)
{
    co_await gate.wait();
    co_return co_await flight->result("k", std::move(operation));
}

} // namespace

TEST(SingleFlightTest, CallersOfOneKeyShareOneOperation)
{
    auto flight = Flight::make(Policy::cancelOperationWhenNoWaiters);
    auto probe = std::make_shared<Probe>();
    auto first = spawnDetached(flight->result("k", probed(probe, 7)));
    // Without this wait either caller could come first, and the value 7 and the flags below would
    // depend on timing.
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 1; }));
    auto second = spawnDetached(flight->result("k", probed(probe, 99)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 2; }));
    EXPECT_TRUE(running(*flight, "k"));

    probe->gate.open();
    EXPECT_EQ(blockingWait(first.value()), (SingleFlightResult<int>{7, false}));
    // The second caller's own operation would have returned 99. It gets 7 with the flag set
    // because that operation is never started.
    EXPECT_EQ(blockingWait(second.value()), (SingleFlightResult<int>{7, true}));
    EXPECT_EQ(probe->started, 1);
    // The key is free as soon as the callers have their results, so this is checked once and not
    // polled.
    EXPECT_FALSE(running(*flight, "k"));
    EXPECT_EQ(blockingWait(flight->operationCount()), 0u);
}

TEST(SingleFlightTest, DifferentKeysRunSideBySide)
{
    auto flight = Flight::make(Policy::cancelOperationWhenNoWaiters);
    auto a = std::make_shared<Probe>();
    auto b = std::make_shared<Probe>();
    auto callerA = spawnDetached(flight->value("a", probed(a, 1)));
    auto callerB = spawnDetached(flight->value("b", probed(b, 2)));
    // Both operations are under way before either may finish.
    ASSERT_TRUE(eventually([&] { return a->gate.waiting() == 1 && b->gate.waiting() == 1; }));
    EXPECT_EQ(blockingWait(flight->operationCount()), 2u);
    // The operation for b is released first while a is still at its gate, so b can finish only if
    // the keys don't wait for each other.
    b->gate.open();
    EXPECT_EQ(blockingWait(callerB.value()), 2);
    a->gate.open();
    EXPECT_EQ(blockingWait(callerA.value()), 1);
}

TEST(SingleFlightTest, FailureReachesEveryWaiterAndTheNextCallStartsAfresh)
{
    auto flight = Flight::make(Policy::cancelOperationWhenNoWaiters);
    auto probe = std::make_shared<Probe>();
    probe->fails = true;
    // One caller uses value() and the other result(), so the failure is checked through both entry
    // points.
    auto first = spawnDetached(flight->value("k", probed(probe, 1)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 1; }));
    auto second = spawnDetached(flight->result("k", probed(probe, 1)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 2; }));
    probe->gate.open();
    EXPECT_THROW(blockingWait(first.value()), std::runtime_error);
    EXPECT_THROW(blockingWait(second.value()), std::runtime_error);

    // A failure isn't remembered: the next call runs its own operation, and the flag is false
    // because it started the work itself.
    auto fresh = std::make_shared<Probe>();
    fresh->gate.open();
    EXPECT_EQ(blockingWait(flight->result("k", probed(fresh, 5))), (SingleFlightResult<int>{5, false}));
    EXPECT_EQ(probe->started, 1);
    EXPECT_EQ(fresh->started, 1);
}

TEST(SingleFlightTest, LeaveOperationRunningKeepsAnAbandonedOperationForLaterCallers)
{
    auto flight = Flight::make(Policy::leaveOperationRunning);
    auto probe = std::make_shared<Probe>();
    auto leaving = spawnDetached(flight->result("k", probed(probe, 3)));
    // The operation must have started before its only caller leaves, so that there is something to
    // keep running.
    ASSERT_TRUE(eventually([&] { return probe->started == 1; }));
    leaving.cancel();
    EXPECT_THROW(blockingWait(leaving.value()), CancellationError);
    EXPECT_TRUE(running(*flight, "k"));
    EXPECT_EQ(waiters(*flight, "k"), 0u);

    auto joining = spawnDetached(flight->result("k", probed(probe, 100)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 1; }));
    probe->gate.open();
    // The joining caller gets 3 and not its own 100. It counts as coalesced even though it is the
    // only waiter left, because it didn't start the operation.
    EXPECT_EQ(blockingWait(joining.value()), (SingleFlightResult<int>{3, true}));
    EXPECT_FALSE(probe->sawCancellation);
    EXPECT_EQ(probe->started, 1);
    EXPECT_FALSE(running(*flight, "k"));
}

TEST(SingleFlightTest, CancelOperationWhenNoWaitersCancelsWithTheLastWaiter)
{
    auto flight = Flight::make(Policy::cancelOperationWhenNoWaiters);
    auto probe = std::make_shared<Probe>();
    auto first = spawnDetached(flight->result("k", probed(probe, 3)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 1; }));
    auto second = spawnDetached(flight->result("k", probed(probe, 3)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 2; }));

    // This caller started the operation, but leaving doesn't stop it while the second still waits.
    first.cancel();
    EXPECT_THROW(blockingWait(first.value()), CancellationError);
    EXPECT_TRUE(running(*flight, "k"));
    EXPECT_EQ(waiters(*flight, "k"), 1u);

    second.cancel();
    EXPECT_THROW(blockingWait(second.value()), CancellationError);
    // The key is given up together with the last waiter, although the operation itself is still
    // held at its gate.
    EXPECT_FALSE(running(*flight, "k"));

    probe->gate.open();
    ASSERT_TRUE(eventually([&] { return probe->sawCancellation.load(); }));
}

TEST(SingleFlightTest, CancelFailsTheKeysWaitersAndLetsANewOperationStart)
{
    auto flight = Flight::make(Policy::leaveOperationRunning);
    // Cancelling an unknown key, or everything when nothing runs, must simply return.
    blockingWait(flight->cancel("missing"));
    blockingWait(flight->cancelAll());

    auto old = std::make_shared<Probe>();
    auto a = spawnDetached(flight->result("k", probed(old, 1)));
    // It doesn't matter which of the two starts the operation, since both must fail.
    auto b = spawnDetached(flight->result("k", probed(old, 1)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "k") == 2; }));
    blockingWait(flight->cancel("k"));
    EXPECT_THROW(blockingWait(a.value()), CancellationError);
    EXPECT_THROW(blockingWait(b.value()), CancellationError);
    EXPECT_FALSE(running(*flight, "k"));

    // The old operation is still winding down; a new caller does not join it.
    auto renewed = std::make_shared<Probe>();
    auto c = spawnDetached(flight->result("k", probed(renewed, 2)));
    // The new operation has to be running before the old one is let go, so that the old completion
    // meets an occupied key.
    ASSERT_TRUE(eventually([&] { return renewed->started == 1; }));
    old->gate.open();
    ASSERT_TRUE(eventually([&] { return old->sawCancellation.load(); }));
    // Give the old operation's completion time to reach the actor: it must find a newer
    // entry under the key and leave it alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(running(*flight, "k"));
    renewed->gate.open();
    EXPECT_EQ(blockingWait(c.value()), (SingleFlightResult<int>{2, false}));
}

TEST(SingleFlightTest, CancelAllFailsEveryWaiterOfEveryKey)
{
    auto flight = Flight::make(Policy::leaveOperationRunning);
    // Both keys use this one probe, so opening its single gate releases both operations.
    auto probe = std::make_shared<Probe>();
    auto a = spawnDetached(flight->value("a", probed(probe, 1)));
    auto b = spawnDetached(flight->value("b", probed(probe, 2)));
    auto b2 = spawnDetached(flight->value("b", probed(probe, 2)));
    ASSERT_TRUE(eventually([&] { return waiters(*flight, "a") == 1 && waiters(*flight, "b") == 2; }));
    blockingWait(flight->cancelAll());
    for (auto* caller : {&a, &b, &b2}) {
        EXPECT_THROW(blockingWait(caller->value()), CancellationError);
    }
    // Entries are gone at once, even though the operations are still waiting at the gate.
    EXPECT_EQ(blockingWait(flight->operationCount()), 0u);
    probe->gate.open();
    ASSERT_TRUE(eventually([&] { return probe->sawCancellation.load(); }));
}

TEST(SingleFlightTest, CallerCancelledBeforeAskingRegistersNothing)
{
    auto flight = Flight::make(Policy::leaveOperationRunning);
    auto probe = std::make_shared<Probe>();
    Gate ask;
    auto caller = spawnDetached(resultAfter(ask, flight, probed(probe, 1)));
    // The cancellation comes before the gate opens, so the task can't reach result() uncancelled.
    // No operation may start then, even under the policy that leaves operations running.
    caller.cancel();
    ask.open();
    EXPECT_THROW(blockingWait(caller.value()), CancellationError);
    EXPECT_EQ(probe->started, 0);
    EXPECT_EQ(blockingWait(flight->operationCount()), 0u);
}

} // namespace SingleFlightTests
