/*
 * Runs thousands of callers against a few shared keys while another thread cancels callers, keys
 * and everything at random, and checks that each caller resumes exactly once. Callers record their
 * outcome in a shared tally, and the main thread waits for the full count before it stops the
 * cancelling thread and compares the numbers. The same run is made under both waiter policies.
 */
#include "architecture/core/SingleFlight.h"

#include "single_flight_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Architecture;
using CoreTestSupport::eventually;

namespace {

using Flight = SingleFlight<int, int>;

constexpr int kCallers = 3000;
// 3000 callers over 6 keys gives 500 per key, so many of them can meet in one operation.
constexpr int kKeys = 6;

struct Tally {
    // Built at full size because atomics can't be moved, which rules out growing the vector later.
    // One counter per caller shows both a lost resumption (0) and a double one (2).
    std::vector<std::atomic<int>> resumed = std::vector<std::atomic<int>>(kCallers);
    std::atomic<int> finished{0};
    std::atomic<int> values{0};
    std::atomic<int> wrongValues{0};
    std::atomic<int> cancellations{0};
    std::atomic<int> failures{0};
};

Task<int> briefOperation(int value)
{
    // The yields give cancellations and further callers a chance to get in before the operation
    // ends.
    co_await yieldNow();
    checkCancellation();
    if (value % 7 == 0) {
        throw std::runtime_error("odd failure");
    }
    co_await yieldNow();
    co_return value;
}

Task<void> caller(std::shared_ptr<Flight> flight, std::shared_ptr<Tally> tally, int index)
{
    try {
        const int key = index % kKeys;
        SingleFlightResult<int> result = co_await flight->result(key, [index] { return briefOperation(index); });
        // A caller gets the value of its own operation, or of another caller of the same key.
        if (result.wasCoalesced ? result.value % kKeys != key : result.value != index) {
            ++tally->wrongValues;
        }
        ++tally->values;
    } catch (const CancellationError&) {
        ++tally->cancellations;
    } catch (const std::runtime_error&) {
        ++tally->failures;
    }
    ++tally->resumed[index];
    // Raised last, so once all callers are counted here their other counters are complete too.
    ++tally->finished;
}

void hammer(SingleFlightWaiterCancellationPolicy policy)
{
    auto flight = Flight::make(policy);
    auto tally = std::make_shared<Tally>();
    // Sized in advance because the cancelling thread uses elements while the loop below fills in
    // others. Growing the vector would move them.
    std::vector<TaskHandle<void>> callers(kCallers);
    std::atomic<int> spawned{0};
    std::atomic<bool> stop{false};

    // Cancels callers, single keys and everything at random while callers arrive and
    // operations complete.
    std::thread chaos([&] {
        std::mt19937 random(42);
        while (!stop) {
            // Pairs with the release store in the spawn loop: every handle below this index is
            // fully assigned before it can be cancelled here.
            const int available = spawned.load(std::memory_order_acquire);
            // Of eight draws, one cancels everything, two cancel a key and five cancel a single
            // caller.
            switch (random() % 8) {
            case 0:
                blockingWait(flight->cancelAll());
                break;
            case 1:
            case 2:
                blockingWait(flight->cancel(static_cast<int>(random() % kKeys)));
                break;
            default:
                if (available > 0) {
                    callers[random() % available].cancel();
                }
            }
            std::this_thread::yield();
        }
    });

    for (int i = 0; i < kCallers; ++i) {
        callers[i] = spawnDetached(caller(flight, tally, i));
        spawned.store(i + 1, std::memory_order_release);
    }

    const bool allFinished = eventually([&] { return tally->finished == kCallers; }, std::chrono::seconds(60));
    // The thread is stopped and joined before any assertion can return, because destroying a
    // joinable thread ends the program and it also uses locals of this function.
    stop = true;
    chaos.join();
    ASSERT_TRUE(allFinished) << tally->finished << " of " << kCallers << " callers finished";
    for (int i = 0; i < kCallers; ++i) {
        ASSERT_EQ(tally->resumed[i], 1) << "caller " << i;
    }
    EXPECT_EQ(tally->values + tally->cancellations + tally->failures, kCallers);
    EXPECT_EQ(tally->wrongValues, 0);
    // An operation can outlast its callers, so the count is given time to fall to zero.
    EXPECT_TRUE(eventually([&] { return blockingWait(flight->operationCount()) == 0; }));
}

} // namespace

TEST(SingleFlightStressTest, EveryCallerResumesExactlyOnceWhenCancellingLastWaiterCancels)
{
    hammer(SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters);
}

TEST(SingleFlightStressTest, EveryCallerResumesExactlyOnceWhenOperationsRunOn)
{
    hammer(SingleFlightWaiterCancellationPolicy::leaveOperationRunning);
}
