/*
 * Drives an asynchronous cache through reads, loads, inserts, invalidations, expiry and eviction,
 * and compares the values and the diagnostic events that come out. The fixture gives each cache a
 * clock that moves only by hand and a callback that writes to a shared journal. Constant loaders
 * answer at once, while probed loaders wait at a gate, so a test can put another operation in the
 * middle of a load. The clock can be held in the same way, between a cache's request for the time
 * and the answer. Before acting in such a gap, a test polls until the other task has really
 * arrived there.
 */
#include "architecture/core/AsyncResourceCache.h"
#include "architecture/core/ManualClock.h"

#include "single_flight_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Architecture;
using namespace std::chrono_literals;
using CoreTestSupport::eventually;
using CoreTestSupport::Gate;
using CoreTestSupport::Probe;
using CoreTestSupport::probed;

namespace {

using Event = AsyncResourceCacheDiagnosticEvent;
using Events = std::vector<Event>;
using ReadPolicy = AsyncResourceCacheReadPolicy;
using Invalidation = AsyncResourceCacheInvalidationPolicy;
using Cache = AsyncResourceCache<std::string, int>;

const Date kStart = Date{} + std::chrono::hours(24 * 365 * 30);

// A manual clock whose next `now()` can be held until the test releases it, to let other
// operations of the cache run while one of them waits for the time.
class HoldableClock final : public Clock {
public:
    Task<Date> now() override
    {
        // The gate is taken under the lock but awaited after it is released. Waiting with the lock
        // held would block release(), which needs the same mutex to open the gate. The exchange
        // also disarms the hold, so exactly one call is stopped and later calls pass straight
        // through.
        std::shared_ptr<Gate> gate;
        {
            std::lock_guard guard(mutex_);
            gate = std::exchange(armed_, nullptr);
        }
        if (gate) {
            // Counted before the wait, so a test that sees the number rise knows that this call
            // has claimed the gate.
            ++held;
            co_await gate->wait();
        }
        // The time is read after the wait, so a held call answers with the date at its release and
        // not the date at which it was asked.
        co_return manual.currentDate();
    }
    Task<void> sleep(Duration duration) override { return manual.sleep(duration); }
    using Clock::sleep;

    /// The next `now()` waits until `release()`.
    void holdNextNow()
    {
        std::lock_guard guard(mutex_);
        armed_ = std::make_shared<Gate>();
        // now() empties armed_ when it takes the gate, so release() needs this second reference.
        // holdNextNow() must therefore have run before release() is called.
        lastGate_ = armed_;
    }
    void release()
    {
        std::lock_guard guard(mutex_);
        lastGate_->open();
    }

    ManualClock manual{kStart};
    // Atomic because the test thread polls it while tasks of the cache may be raising it.
    std::atomic<int> held{0};

private:
    std::mutex mutex_;
    std::shared_ptr<Gate> armed_;
    std::shared_ptr<Gate> lastGate_;
};

// What the cache reports, shared with its callbacks so that work still winding down after a
// test cannot touch a destroyed fixture.
struct Journal {
    std::mutex mutex;
    Events events;
    std::atomic<int> loaderCalls{0};
};

// Every cache made within one test shares the same clock and journal. Tests that loop over several
// cases and compare events must therefore clear the journal first, and time goes on from where the
// last case left it.
class ResourceCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<Cache> makeCache(std::optional<Duration> timeToLive, std::ptrdiff_t capacity)
    {
        // The callback captures the journal's shared pointer and not the fixture, so a late event
        // still finds a live journal.
        return Cache::make(clock, timeToLive, capacity, [journal = journal_](Event event) {
            std::lock_guard guard(journal->mutex);
            journal->events.push_back(event);
        });
    }

    Events events()
    {
        std::lock_guard guard(journal_->mutex);
        return journal_->events;
    }
    void clearEvents()
    {
        std::lock_guard guard(journal_->mutex);
        journal_->events.clear();
    }
    int loaderCalls() const { return journal_->loaderCalls; }
    void resetLoaderCalls() { journal_->loaderCalls = 0; }

    // A loader that returns `value` at once and counts its calls.
    Cache::Loader constant(int value)
    {
        // This lambda is not itself a coroutine: it counts the call and hands the value to one.
        // The value then lives in that coroutine's frame, so the task doesn't depend on the loader
        // object staying alive.
        return [journal = journal_, value]() -> Task<int> {
            ++journal->loaderCalls;
            return immediately(value);
        };
    }
    static Task<int> immediately(int value) { co_return value; }

    // Returns the stored value on a hit and loadedValue on a load. Tests pass a different number
    // to each read, so the result alone shows which of the two happened.
    int read(Cache& cache, const std::string& key, int loadedValue, ReadPolicy policy = ReadPolicy::cachedOrLoad)
    {
        return blockingWait(cache.value(key, policy, constant(loadedValue)));
    }
    std::optional<int> present(Cache& cache, const std::string& key) { return blockingWait(cache.valueIfPresent(key)); }
    void waitForReaders(Cache& cache, const std::string& key, std::size_t readers)
    {
        // On a timeout the assertion leaves only this helper. The calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(eventually([&] { return blockingWait(cache.waiterCount(key)) == readers; }));
    }

    std::shared_ptr<HoldableClock> clock = std::make_shared<HoldableClock>();

private:
    std::shared_ptr<Journal> journal_ = std::make_shared<Journal>();
};

} // namespace

TEST_F(ResourceCacheTest, LoadsOnceAndServesUntilTheExpirationInstant)
{
    // The entry is loaded at offset 0 and expires at 10 s. At 10 s - 1 ns it is still a hit, so 3
    // is not loaded, and one nanosecond later the read loads 4.
    auto cache = makeCache(10s, 4);
    EXPECT_EQ(read(*cache, "k", 1), 1);
    EXPECT_EQ(read(*cache, "k", 2), 1);
    clock->manual.advance(10s - 1ns);
    EXPECT_EQ(read(*cache, "k", 3), 1);
    EXPECT_EQ(loaderCalls(), 1);
    clock->manual.advance(1ns); // expiration == now: expired
    EXPECT_EQ(read(*cache, "k", 4), 4);
    EXPECT_EQ(loaderCalls(), 2);
    EXPECT_EQ(events(), (Events{Event::miss, Event::hit, Event::hit, Event::miss}));
}

TEST_F(ResourceCacheTest, NegativeCapacityOrTimeToLiveStopsTheProgram)
{
    // The threadsafe style starts the test program afresh for the dying statement instead of going
    // on in a plain fork, which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(makeCache(std::nullopt, -1), "capacity must not be negative");
    EXPECT_DEATH(makeCache(-1ns, 1), "time-to-live must not be negative");
}

TEST_F(ResourceCacheTest, CapacityZeroStoresNothing)
{
    auto cache = makeCache(std::nullopt, 0);
    // With no room to store, each read loads its own value and reports a miss. Neither the dropped
    // results nor the insert below count as an eviction.
    EXPECT_EQ(read(*cache, "k", 1), 1);
    EXPECT_EQ(read(*cache, "k", 2), 2);
    blockingWait(cache->insert(3, "k", Invalidation::keepInFlight));
    EXPECT_EQ(blockingWait(cache->count()), 0u);
    EXPECT_EQ(present(*cache, "k"), std::nullopt);
    EXPECT_EQ(events(), (Events{Event::miss, Event::miss}));
    EXPECT_EQ(cache->maximumCapacity(), 0);
}

TEST_F(ResourceCacheTest, WithoutTimeToLiveOrWithTheLongestNothingExpires)
{
    // Both forms of "never" must act alike: no time-to-live at all, and one so long that adding it
    // to the current date would overflow.
    for (const std::optional<Duration> timeToLive : {std::optional<Duration>(), std::optional(Duration::max())}) {
        auto cache = makeCache(timeToLive, 4);
        read(*cache, "k", 1);
        clock->manual.advance(std::chrono::hours(24 * 3650));
        EXPECT_EQ(blockingWait(cache->removeExpiredValues()), 0u);
        EXPECT_EQ(present(*cache, "k"), 1);
    }
    // At the clock's last instant too.
    auto cache = makeCache(Duration::max(), 4);
    read(*cache, "k", 1);
    // Time now stands at the last instant, which is also the latest expiration that can be
    // represented. The usual rule that an entry expires when the two are equal must not apply to
    // an endless lifetime.
    clock->manual.advance(Duration::max());
    EXPECT_EQ(blockingWait(cache->removeExpiredValues()), 0u);
    EXPECT_EQ(present(*cache, "k"), 1);
}

TEST_F(ResourceCacheTest, TimeToLiveZeroIsExpiredWhenStored)
{
    auto cache = makeCache(0s, 4);
    blockingWait(cache->insert(1, "k", Invalidation::keepInFlight));
    // The entry is already expired but still counted, because count() doesn't look at expiry. The
    // read that follows finds it expired and removes it, which brings the count to 0.
    EXPECT_EQ(blockingWait(cache->count()), 1u);
    EXPECT_EQ(present(*cache, "k"), std::nullopt);
    EXPECT_EQ(blockingWait(cache->count()), 0u);
    EXPECT_EQ(events(), Events{}); // expiry removals are silent
}

TEST_F(ResourceCacheTest, EvictsTheLeastRecentlyUsedEntry)
{
    auto cache = makeCache(std::nullopt, 2);
    read(*cache, "a", 1);
    read(*cache, "b", 2);
    read(*cache, "a", 0); // hit: a is now more recent than b
    // The store holds b and then a, from least to most recently used. Adding c would make three
    // entries with room for two, so b goes.
    read(*cache, "c", 3);
    EXPECT_EQ(events(), (Events{Event::miss, Event::miss, Event::hit, Event::miss, Event::eviction}));
    EXPECT_EQ(blockingWait(cache->count()), 2u);
    EXPECT_EQ(present(*cache, "b"), std::nullopt);
    EXPECT_EQ(present(*cache, "a"), 1);
    EXPECT_EQ(present(*cache, "c"), 3);
}

TEST_F(ResourceCacheTest, ExpiredEntriesAreRemovedSilently)
{
    auto cache = makeCache(10s, 8);
    blockingWait(cache->insert(1, "old", Invalidation::keepInFlight));
    blockingWait(cache->insert(2, "older", Invalidation::keepInFlight));
    clock->manual.advance(5s);
    // This entry is stored at 5 s and expires at 15 s, while the first two expire at 10 s. The
    // sweep at 10 s therefore removes two and leaves one.
    blockingWait(cache->insert(3, "young", Invalidation::keepInFlight));
    clock->manual.advance(5s); // old and older expire exactly now

    EXPECT_EQ(blockingWait(cache->removeExpiredValues()), 2u);
    EXPECT_EQ(blockingWait(cache->count()), 1u);

    clock->manual.advance(5s);
    // Here the read does the removal, without a call to removeExpiredValues().
    EXPECT_EQ(present(*cache, "young"), std::nullopt);
    EXPECT_EQ(blockingWait(cache->count()), 0u);
    EXPECT_EQ(events(), Events{});
}

TEST_F(ResourceCacheTest, ConcurrentReadersShareOneLoad)
{
    struct Case {
        const char* name;
        ReadPolicy second;
    };
    // A reload skips a stored value but not a load already under way, so it shares that load like
    // a plain read.
    for (const Case& c : {Case{"two plain reads", ReadPolicy::cachedOrLoad}, Case{"reload joins", ReadPolicy::reload}}) {
        SCOPED_TRACE(c.name);
        clearEvents();
        auto cache = makeCache(std::nullopt, 4);
        auto probe = std::make_shared<Probe>();
        auto first = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 5)));
        // The first reader must be registered before the second is spawned. Otherwise either could
        // start the load, and the expected value 5 would depend on timing.
        waitForReaders(*cache, "k", 1);
        auto second = spawnDetached(cache->value("k", c.second, probed(probe, 6)));
        waitForReaders(*cache, "k", 2);
        probe->gate.open();
        EXPECT_EQ(blockingWait(first.value()), 5);
        EXPECT_EQ(blockingWait(second.value()), 5);
        EXPECT_EQ(probe->started, 1);
        // The second reader reports two events: a miss because nothing is stored, then a coalesced
        // wait because it joins the load.
        EXPECT_EQ(events(), (Events{Event::miss, Event::miss, Event::coalescedWait}));
        EXPECT_EQ(present(*cache, "k"), 5);
    }
}

TEST_F(ResourceCacheTest, FailedReloadKeepsTheStoredValue)
{
    auto cache = makeCache(std::nullopt, 4);
    read(*cache, "k", 1);
    auto probe = std::make_shared<Probe>();
    probe->fails = true;
    // Opened in advance because the blocking read below leaves nobody free to open it later.
    probe->gate.open();
    // The reload passes over the stored 1 and counts as a miss. Its failure reaches the caller but
    // must not clear the entry, so the next read is a hit that returns 1 and not 3.
    EXPECT_THROW(blockingWait(cache->value("k", ReadPolicy::reload, probed(probe, 2))), std::runtime_error);
    EXPECT_EQ(read(*cache, "k", 3), 1);
    EXPECT_EQ(events(), (Events{Event::miss, Event::miss, Event::hit}));
}

TEST_F(ResourceCacheTest, InsertDuringALoad)
{
    for (Invalidation policy : {Invalidation::keepInFlight, Invalidation::cancelInFlight}) {
        const bool keep = policy == Invalidation::keepInFlight;
        SCOPED_TRACE(keep ? "keepInFlight" : "cancelInFlight");
        clearEvents();
        auto cache = makeCache(std::nullopt, 4);
        auto probe = std::make_shared<Probe>();
        auto reader = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 1)));
        // The insert has to land while the loader is running, so the test waits for its start and
        // not just for a registered reader.
        ASSERT_TRUE(eventually([&] { return probe->started == 1; }));

        blockingWait(cache->insert(2, "k", policy));
        probe->gate.open();
        if (keep) {
            // The reader still gets the result of the load it waited for, although the cache keeps
            // the newer inserted value.
            EXPECT_EQ(blockingWait(reader.value()), 1);
            // The reader can resume before the stale completion is reported, so the events are
            // polled and not read once.
            ASSERT_TRUE(eventually([&] { return events().size() == 2; }));
            EXPECT_EQ(events(), (Events{Event::miss, Event::staleCompletion}));
        } else {
            EXPECT_THROW(blockingWait(reader.value()), CancellationError);
        }
        EXPECT_EQ(present(*cache, "k"), 2);
        // The next read is served from the inserted value.
        EXPECT_EQ(read(*cache, "k", 3), 2);
    }
}

TEST_F(ResourceCacheTest, InvalidateDuringALoad)
{
    for (Invalidation policy : {Invalidation::keepInFlight, Invalidation::cancelInFlight}) {
        const bool keep = policy == Invalidation::keepInFlight;
        SCOPED_TRACE(keep ? "keepInFlight" : "cancelInFlight");
        auto cache = makeCache(std::nullopt, 4);
        auto probe = std::make_shared<Probe>();
        auto reader = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 1)));
        ASSERT_TRUE(eventually([&] { return probe->started == 1; }));

        // Nothing is stored yet, so the invalidation acts on the load alone: its later result must
        // not enter the cache under either policy.
        blockingWait(cache->invalidate("k", policy));
        probe->gate.open();
        if (keep) {
            EXPECT_EQ(blockingWait(reader.value()), 1);
        } else {
            EXPECT_THROW(blockingWait(reader.value()), CancellationError);
        }
        EXPECT_EQ(present(*cache, "k"), std::nullopt);
        // The counter sees only constant loaders, not probes. It is reset because the previous
        // round of the loop has already counted one read.
        resetLoaderCalls();
        EXPECT_EQ(read(*cache, "k", 9), 9);
        EXPECT_EQ(loaderCalls(), 1);
    }
}

TEST_F(ResourceCacheTest, InvalidateAllBeforeAQueuedLoadBegins)
{
    for (Invalidation policy : {Invalidation::keepInFlight, Invalidation::cancelInFlight}) {
        const bool keep = policy == Invalidation::keepInFlight;
        SCOPED_TRACE(keep ? "keepInFlight" : "cancelInFlight");
        auto cache = makeCache(std::nullopt, 4);
        auto hook = std::make_shared<Gate>();
        auto hookCalls = std::make_shared<std::atomic<int>>(0);
        // The hook stops a load after its reader has asked but before the loader is called, a
        // moment that a gate inside the loader can't reach. Its captured pointers keep the gate
        // and counter alive for as long as the cache holds the hook.
        blockingWait(cache->installBeforeBeginningLoadHook([hook, hookCalls]() -> Task<void> {
            ++*hookCalls;
            return hook->wait();
        }));
        auto probe = std::make_shared<Probe>();
        // With this gate open from the start, the hook alone holds the load back.
        probe->gate.open();
        auto reader = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 1)));
        ASSERT_TRUE(eventually([&] { return hookCalls->load() == 1; }));

        blockingWait(cache->invalidateAll(policy));
        hook->open();
        if (keep) {
            // The load still runs for its reader, but its result is not stored.
            EXPECT_EQ(blockingWait(reader.value()), 1);
            EXPECT_EQ(probe->started, 1);
        } else {
            EXPECT_THROW(blockingWait(reader.value()), CancellationError);
        }
        EXPECT_EQ(blockingWait(cache->count()), 0u);
        if (!keep) {
            // A refused load never calls its loader (let the cancelled flight wind down first).
            std::this_thread::sleep_for(20ms);
            EXPECT_EQ(probe->started, 0);
        }
    }
}

TEST_F(ResourceCacheTest, CancelledReadersLeaveTheOthersWaiting)
{
    auto cache = makeCache(std::nullopt, 4);
    auto probe = std::make_shared<Probe>();
    // This reader starts the load and supplies the loader that returns 1. The load must survive
    // its departure, so the remaining reader gets 1 and not the 2 of its own loader.
    auto leaving = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 1)));
    waitForReaders(*cache, "k", 1);
    auto staying = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 2)));
    waitForReaders(*cache, "k", 2);

    leaving.cancel();
    EXPECT_THROW(blockingWait(leaving.value()), CancellationError);
    waitForReaders(*cache, "k", 1);
    probe->gate.open();
    EXPECT_EQ(blockingWait(staying.value()), 1);
    EXPECT_EQ(present(*cache, "k"), 1);
}

TEST_F(ResourceCacheTest, WhenEveryReaderLeavesTheLoadEndsStale)
{
    auto cache = makeCache(std::nullopt, 4);
    auto probe = std::make_shared<Probe>();
    auto reader = spawnDetached(cache->value("k", ReadPolicy::cachedOrLoad, probed(probe, 1)));
    ASSERT_TRUE(eventually([&] { return probe->started == 1; }));
    reader.cancel();
    EXPECT_THROW(blockingWait(reader.value()), CancellationError);
    // Read once, without polling: a cancelled reader must already be off the list when its
    // exception comes out.
    EXPECT_EQ(blockingWait(cache->waiterCount("k")), 0u);

    // Opening the gate after the cancellation lets the loader go on and notice it. Its result is
    // then dropped and reported as stale.
    probe->gate.open();
    ASSERT_TRUE(eventually([&] { return events().size() == 2; }));
    EXPECT_TRUE(probe->sawCancellation);
    EXPECT_EQ(events(), (Events{Event::miss, Event::staleCompletion}));
    EXPECT_EQ(blockingWait(cache->count()), 0u);

    // The key starts over with a fresh flight.
    EXPECT_EQ(read(*cache, "k", 7), 7);
}

// A read looks its entry up, then waits for the time. Whatever lands meanwhile must not be
// overwritten, or removed, on the strength of the entry the read had looked up.
TEST_F(ResourceCacheTest, InsertWhileAReadAwaitsTheClockIsKept)
{
    struct Case {
        const char* name;
        std::optional<Duration> timeToLive;
        Duration ageOfLookedUpEntry;
    };
    // In the second case the entry is stored at 0 s with 10 s to live and read at 10 s, exactly
    // when it expires. A read that acted on what it had looked up would return 1 in the first
    // case, and in the second would report nothing or remove the new entry.
    for (const Case& c : {Case{"looked-up entry still fresh", std::nullopt, 0s},
                          Case{"looked-up entry expired", 10s, 10s}}) {
        SCOPED_TRACE(c.name);
        auto cache = makeCache(c.timeToLive, 4);
        blockingWait(cache->insert(1, "k", Invalidation::keepInFlight));
        clock->manual.advance(c.ageOfLookedUpEntry);

        // The clock outlives each round and its counter keeps rising, so the wait compares with
        // the value from before.
        const int heldBefore = clock->held;
        // Armed only after the first insert, because inserts ask for the time too and would use up
        // the hold.
        clock->holdNextNow();
        auto reader = spawnDetached(cache->valueIfPresent("k"));
        ASSERT_TRUE(eventually([&] { return clock->held == heldBefore + 1; }));
        // The reader has taken the gate, so this insert gets the time at once and finishes while
        // the read is still held.
        blockingWait(cache->insert(2, "k", Invalidation::keepInFlight));
        clock->release();

        EXPECT_EQ(blockingWait(reader.value()), 2);
        EXPECT_EQ(present(*cache, "k"), 2);
    }
}

TEST_F(ResourceCacheTest, EvictionOrInvalidationWhileAReadAwaitsTheClockIsKept)
{
    auto cache = makeCache(std::nullopt, 4);
    blockingWait(cache->insert(1, "k", Invalidation::keepInFlight));

    clock->holdNextNow();
    auto reader = spawnDetached(cache->valueIfPresent("k"));
    ASSERT_TRUE(eventually([&] { return clock->held == 1; }));
    // The entry leaves the cache between the read's lookup and its answer. The read must then
    // report nothing, not the 1 it had seen.
    blockingWait(cache->invalidate("k", Invalidation::keepInFlight));
    clock->release();

    EXPECT_EQ(blockingWait(reader.value()), std::nullopt);
    EXPECT_EQ(blockingWait(cache->count()), 0u);
}

// Two inserts of one key: the one the cache took last wins, even when its clock answers first.
TEST_F(ResourceCacheTest, AnOlderInsertDoesNotOverwriteANewerOne)
{
    auto cache = makeCache(std::nullopt, 4);
    // The older insert takes the hold, so the newer one below gets its time first and is stored
    // first.
    clock->holdNextNow();
    auto older = spawnDetached(cache->insert(1, "k", Invalidation::keepInFlight));
    ASSERT_TRUE(eventually([&] { return clock->held == 1; }));
    blockingWait(cache->insert(2, "k", Invalidation::keepInFlight));
    clock->release();
    // Waiting for the older insert ensures that its late attempt to store is over before the value
    // is checked. It ends without an exception even though its value is dropped.
    blockingWait(older.value());

    EXPECT_EQ(present(*cache, "k"), 2);
}
