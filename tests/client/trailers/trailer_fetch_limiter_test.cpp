#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerStreamFetchLimiter.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace Vantrel::TrailerFetchLimiterTests {

using Architecture::Task;
using Architecture::TaskHandle;

TEST(TrailerStreamFetchLimiter, TheApplicationSharesOneLimiterOfTwoAndOneCacheOf64)
{
    auto& limiter = TrailerPlaybackSelectionService::streamFetchLimiter();
    EXPECT_EQ(&limiter, &TrailerPlaybackSelectionService::streamFetchLimiter());
    EXPECT_EQ(limiter.maxConcurrent(), 2);

    auto& cache = TrailerPlaybackSelectionService::selectionCache();
    EXPECT_EQ(&cache, &TrailerPlaybackSelectionService::selectionCache());
    const TrailerPlaybackSelectionMemoryCache::Instant now{std::chrono::hours(1)};
    // 65 videos' durations: the shared cache keeps 64 of them.
    for (int index = 0; index < 65; ++index) {
        cache.storeExpectedDuration(90, "shared-" + std::to_string(index), now, 1 + index);
    }
    EXPECT_EQ(cache.expectedDurationCount(), 64u);
    EXPECT_FALSE(cache.expectedDuration("shared-0", now));
    EXPECT_EQ(cache.expectedDuration("shared-64", now), 90.0);
}

// Many extractions from pool tasks, some cancelled at random moments (before they ask, while
// they wait, just as a slot is handed to them, while they run): never more than two run at
// once, a cancelled call never ran its operation, and at the end no slot is held and nobody
// waits.
TEST(TrailerStreamFetchLimiter, ConcurrentCallsWithRandomCancellationsNeverRunMoreThanTwo)
{
    constexpr int callCount = 1000;
    TrailerStreamFetchLimiter limiter(2);
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};
    std::vector<std::atomic<bool>> ran(callCount);

    auto extraction = [&](int index) -> Task<int> {
        ran[index] = true;
        const int now = running.fetch_add(1) + 1;
        int seen = mostRunning.load();
        while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
        }
        // Holds its slot for a moment without a cancellation point, like a running process.
        std::this_thread::sleep_for(std::chrono::microseconds(index % 7 == 0 ? 200 : 20));
        running.fetch_sub(1);
        if (index % 13 == 0) {
            throw std::runtime_error("extraction failed");
        }
        co_return index;
    };

    std::mt19937 random(20261218);
    std::vector<TaskHandle<int>> calls;
    calls.reserve(callCount);
    for (int index = 0; index < callCount; ++index) {
        calls.push_back(Architecture::spawnDetached(
            limiter.run<int>([&extraction, index] { return extraction(index); })));
        if (random() % 4 == 0) {
            calls[random() % calls.size()].cancel();
        }
        if (random() % 50 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
        }
    }

    int succeeded = 0;
    int failed = 0;
    int cancelled = 0;
    for (int index = 0; index < callCount; ++index) {
        try {
            EXPECT_EQ(Architecture::blockingWait(calls[index].value()), index);
            EXPECT_TRUE(ran[index]);
            ++succeeded;
        } catch (const Architecture::CancellationError&) {
            EXPECT_FALSE(ran[index]) << index;
            ++cancelled;
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(ran[index]);
            ++failed;
        }
    }
    EXPECT_EQ(succeeded + failed + cancelled, callCount);
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(failed, 0);
    EXPECT_LE(mostRunning.load(), 2);
    EXPECT_EQ(limiter.runningCount(), 0);
    EXPECT_EQ(limiter.waiterCount(), 0u);
}

} // namespace Vantrel::TrailerFetchLimiterTests
