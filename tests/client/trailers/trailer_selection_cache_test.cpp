#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"

#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Vantrel::TrailerSelectionCacheTests {

using Architecture::Task;
using Cache = TrailerPlaybackSelectionMemoryCache;
using Instant = Cache::Instant;
using std::chrono::seconds;

const Instant start{std::chrono::hours(24)};

TrailerPlaybackSelection selectionOf(const std::string& name, std::optional<double> duration = std::nullopt)
{
    return TrailerPlaybackSelection{*VantrelNetwork::URL::make("https://video.test/" + name + ".mp4"),
                                    VantrelNetwork::URL::make("https://video.test/" + name + ".m4a"), true,
                                    duration};
}

Task<TrailerPlaybackSelection> resolvedTo(TrailerPlaybackSelection selection)
{
    co_return selection;
}

Task<TrailerPlaybackSelection> failedResolution()
{
    throw std::runtime_error("no playable streams");
    co_return selectionOf("never");
}

TEST(TrailerPlaybackSelectionMemoryCache, EntriesLiveUntilStrictlyBeforeTheirExpiry)
{
    struct Case {
        const char* name;
        double ttl;
        Instant readAt;
        bool live;
    };
    const Case cases[] = {
        {"a nanosecond before expiry", 180, start + seconds(180) - std::chrono::nanoseconds(1), true},
        {"exactly at expiry", 180, start + seconds(180), false},
        {"after expiry", 900, start + seconds(901), false},
        {"no lifetime", 0, start, false},
        {"not a number is no lifetime", std::numeric_limits<double>::quiet_NaN(), start, false},
        {"a lifetime past the clock's end never runs out", 1e300, Instant::max() - std::chrono::nanoseconds(1), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Cache cache(64);
        cache.storeSelection(selectionOf("a"), "a", "a|720", start, test.ttl);
        cache.storeExpectedDuration(95, "a", start, test.ttl);
        const auto selection = cache.selection("a|720", test.readAt);
        EXPECT_EQ(selection.has_value(), test.live);
        EXPECT_EQ(cache.expectedDuration("a", test.readAt).has_value(), test.live);
        // An expired entry is gone once met.
        EXPECT_EQ(cache.selectionCount(), test.live ? 1u : 0u);
        EXPECT_EQ(cache.expectedDurationCount(), test.live ? 1u : 0u);
        if (test.live) {
            EXPECT_EQ(selection, selectionOf("a", 95.0));
        }
    }
}

TEST(TrailerPlaybackSelectionMemoryCache, StoringBeyondCapacityEvictsWhatExpiresSoonest)
{
    Cache cache(64);
    // 64 live entries; "k7" was stored with the shortest lifetime although not first.
    for (int index = 0; index < 64; ++index) {
        const std::string key = "k" + std::to_string(index);
        const double ttl = index == 7 ? 100 : 180;
        cache.storeSelection(selectionOf(key), key, key + "|720", start + seconds(index), ttl);
        cache.storeExpectedDuration(index, key, start + seconds(index), ttl);
    }
    ASSERT_EQ(cache.selectionCount(), 64u);
    cache.storeSelection(selectionOf("new"), "new", "new|720", start + seconds(64), 180);
    cache.storeExpectedDuration(1, "new", start + seconds(64), 180);
    const Instant now = start + seconds(64);
    EXPECT_EQ(cache.selectionCount(), 64u);
    EXPECT_EQ(cache.expectedDurationCount(), 64u);
    EXPECT_FALSE(cache.selection("k7|720", now));
    EXPECT_FALSE(cache.expectedDuration("k7", now));
    EXPECT_TRUE(cache.selection("new|720", now));
    EXPECT_TRUE(cache.selection("k0|720", now));

    // Expired entries go first: after they all expire one store leaves only itself.
    cache.storeSelection(selectionOf("late"), "late", "late|720", start + seconds(1000), 180);
    EXPECT_EQ(cache.selectionCount(), 1u);

    // Replacing an entry restarts its lifetime.
    cache.storeSelection(selectionOf("late2"), "late", "late|720", start + seconds(1100), 180);
    EXPECT_EQ(cache.selection("late|720", start + seconds(1200)), selectionOf("late2"));
}

TEST(TrailerPlaybackSelectionMemoryCache, DurationsCompleteEveryBucketOfTheirVideoAndKeepExpiries)
{
    Cache cache(64);
    cache.storeSelection(selectionOf("a720"), "a", "a|720", start, 180);
    cache.storeSelection(selectionOf("a1080"), "a", "a|1080", start + seconds(10), 180);
    cache.storeSelection(selectionOf("b720"), "b", "b|720", start, 180);

    // Completion on read, from a live duration of the same video only.
    cache.storeExpectedDuration(95, "a", start, 900);
    EXPECT_EQ(cache.selection("a|720", start), selectionOf("a720", 95.0));
    EXPECT_EQ(cache.selection("b|720", start), selectionOf("b720"));

    // Applying writes every bucket of the video, overwriting a duration already there.
    cache.applyExpectedDurationToSelections(120, "a");
    EXPECT_EQ(cache.selection("a|720", start), selectionOf("a720", 120.0));
    EXPECT_EQ(cache.selection("a|1080", start), selectionOf("a1080", 120.0));
    EXPECT_EQ(cache.selection("b|720", start), selectionOf("b720"));

    // Neither moved an expiry.
    EXPECT_TRUE(cache.selection("a|720", start + seconds(179)));
    EXPECT_FALSE(cache.selection("a|720", start + seconds(180)));
    EXPECT_TRUE(cache.selection("a|1080", start + seconds(189)));

    // A duration that has expired completes nothing.
    cache.storeSelection(selectionOf("c"), "c", "c|720", start, 180);
    cache.storeExpectedDuration(60, "c", start, 10);
    EXPECT_EQ(cache.selection("c|720", start + seconds(10)), selectionOf("c"));

    // Forgetting a video drops its selections in every bucket, and nothing else.
    cache.forgetSelections("a");
    EXPECT_FALSE(cache.selection("a|1080", start + seconds(11)));
    EXPECT_TRUE(cache.selection("b|720", start + seconds(11)));
    EXPECT_EQ(cache.expectedDuration("a", start + seconds(11)), 95.0);
}

TEST(TrailerPlaybackSelectionMemoryCache, ConcurrentCallersShareOneResolutionUntilItIsCleared)
{
    Cache cache(64);
    std::atomic<int> created{0};
    const auto resolve = [&] {
        ++created;
        return Architecture::spawnDetached(resolvedTo(selectionOf("a")));
    };

    // Callers on eight threads at once: one resolution, one flight.
    constexpr int callerCount = 8;
    std::vector<Cache::SelectionFlight> flights(callerCount);
    std::latch ready(callerCount);
    std::vector<std::thread> callers;
    for (int index = 0; index < callerCount; ++index) {
        callers.emplace_back([&, index] {
            ready.arrive_and_wait();
            flights[index] = cache.selectionTask("a|720", start, resolve);
        });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_EQ(created, 1);
    for (const auto& flight : flights) {
        EXPECT_EQ(flight.id, flights[0].id);
        EXPECT_EQ(Architecture::blockingWait(flight.value()), selectionOf("a"));
    }

    // An older caller's clear leaves a newer flight alone; the flight's own id removes it.
    cache.clearSelectionTask("a|720", flights[0].id + 1000);
    EXPECT_EQ(cache.flightCount(), 1u);
    cache.clearSelectionTask("a|720", flights[0].id);
    EXPECT_EQ(cache.flightCount(), 0u);

    // A failed resolution is cleared and nothing is kept: the next call resolves again.
    const auto failing = cache.selectionTask("b|720", start, [] { return Architecture::spawnDetached(failedResolution()); });
    EXPECT_THROW(Architecture::blockingWait(failing.value()), std::runtime_error);
    cache.clearSelectionTask("b|720", failing.id);
    EXPECT_EQ(cache.selection("b|720", start), std::nullopt);
    const auto retried = cache.selectionTask("b|720", start, resolve);
    EXPECT_NE(retried.id, failing.id);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(Architecture::blockingWait(retried.value()), selectionOf("a"));
    cache.clearSelectionTask("b|720", retried.id);

    // A selection stored since the caller looked is handed back at once, without a resolution
    // and without registering a flight.
    cache.storeSelection(selectionOf("stored"), "c", "c|720", start, 180);
    const auto stored = cache.selectionTask("c|720", start, resolve);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(cache.flightCount(), 0u);
    EXPECT_FALSE(stored.task.valid());
    EXPECT_EQ(Architecture::blockingWait(stored.value()), selectionOf("stored"));
}

TEST(TrailerPlaybackSelectionMemoryCache, OneDurationProbeAtATimeAndNoneWhileADurationIsKnown)
{
    Cache cache(64);
    EXPECT_TRUE(cache.beginDurationProbeIfNeeded("a", start));
    EXPECT_FALSE(cache.beginDurationProbeIfNeeded("a", start)); // one runs
    EXPECT_TRUE(cache.beginDurationProbeIfNeeded("b", start));  // another video probes on its own
    cache.endDurationProbe("a");
    EXPECT_TRUE(cache.beginDurationProbeIfNeeded("a", start)); // the probe learnt nothing
    cache.storeExpectedDuration(95, "a", start, 900);
    cache.endDurationProbe("a");
    EXPECT_FALSE(cache.beginDurationProbeIfNeeded("a", start + seconds(899))); // known
    EXPECT_TRUE(cache.beginDurationProbeIfNeeded("a", start + seconds(900)));  // expired
    cache.endDurationProbe("a");
    cache.endDurationProbe("b");
    cache.endDurationProbe("never began");
}

} // namespace Vantrel::TrailerSelectionCacheTests
