// The cost of a resource-cache hit and of joining a single-flight operation, each beside a
// plain mutex-guarded hash-map lookup measured in the same run. Real time is what counts:
// the awaited work hops between executors.

#include "architecture/core/AsyncResourceCache.h"
#include "architecture/core/Clock.h"
#include "architecture/core/SingleFlight.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Architecture;

namespace {

// Must be one of the keys movie:0 to movie:63 filled in below, because the map lookup dereferences
// the result of find without checking it.
const std::string kKey = "movie:42";

void BM_MutexMapLookup(benchmark::State& state)
{
    std::mutex mutex;
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < 64; ++i) {
        map.emplace("movie:" + std::to_string(i), i);
    }
    for (auto _ : state) {
        // Taken anew in each iteration, so locking and unlocking are part of the reference cost.
        std::lock_guard guard(mutex);
        benchmark::DoNotOptimize(map.find(kKey)->second);
    }
}
BENCHMARK(BM_MutexMapLookup)->UseRealTime();

using Cache = AsyncResourceCache<std::string, int>;

Task<int> loadValue() { co_return 42; }

Task<void> readHits(benchmark::State& state, std::shared_ptr<Cache> cache)
{
    const Cache::Loader loader = [] { return loadValue(); };
    // Fills the cache before the timing, so the loop measures reads of a key that is already
    // loaded.
    co_await cache->value(kKey, AsyncResourceCacheReadPolicy::cachedOrLoad, loader);
    for (auto _ : state) {
        benchmark::DoNotOptimize(co_await cache->value(kKey, AsyncResourceCacheReadPolicy::cachedOrLoad, loader));
    }
}

void BM_ResourceCacheHit(benchmark::State& state)
{
    auto cache = Cache::make(std::make_shared<SystemClock>(), std::chrono::hours(1), 64);
    // The timed loop runs inside the coroutine, so this wait is not paid per read. It also keeps
    // the state, passed by reference, alive until the coroutine ends.
    blockingWait(readHits(state, cache));
}
BENCHMARK(BM_ResourceCacheHit)->UseRealTime();

using Flight = SingleFlight<std::string, int>;

// Holds the shared operation until every joiner has arrived.
struct Latch {
    std::mutex mutex;
    bool open = false;
    std::vector<Continuation<void>> waiting;

    Task<void> wait()
    {
        co_await withContinuation<void>([this](Continuation<void> continuation) {
            {
                // The test and the push share one lock with release(). Otherwise a release between
                // them could miss this continuation, which would then never resume.
                std::lock_guard guard(mutex);
                if (!open) {
                    waiting.push_back(std::move(continuation));
                    return;
                }
            }
            // Reached when the latch is already open, as when the operation starts only after the
            // release.
            continuation.resume();
        });
    }
    void release()
    {
        std::vector<Continuation<void>> wake;
        {
            std::lock_guard guard(mutex);
            open = true;
            // Takes the list out under the lock and resumes after it, so resumed code never runs
            // with the mutex held.
            wake.swap(waiting);
        }
        for (auto& continuation : wake) {
            continuation.resume();
        }
    }
};

Task<int> heldOperation(std::shared_ptr<Latch> latch)
{
    co_await latch->wait();
    co_return 42;
}

// One batch: one caller starts the operation, the others join it, then it completes.
Task<void> joinBatch(std::shared_ptr<Flight> flight, std::size_t callers)
{
    // A new latch for each batch, because an opened one never closes again.
    auto latch = std::make_shared<Latch>();
    const Flight::Operation operation = [latch] { return heldOperation(latch); };
    std::vector<TaskHandle<int>> handles;
    handles.reserve(callers);
    for (std::size_t i = 0; i < callers; ++i) {
        handles.push_back(spawn(flight->value(kKey, operation), &globalExecutor()));
    }
    // Releasing before all callers have joined could let the operation finish early, and a late
    // caller would then start another one. Yielding gives the spawned callers a chance to run.
    while (co_await flight->waiterCount(kKey) < callers) {
        co_await yieldNow();
    }
    latch->release();
    // Every caller is awaited before the batch ends, so none is left over for the next one using
    // the same key.
    for (auto& handle : handles) {
        benchmark::DoNotOptimize(co_await handle.value());
    }
}

void BM_SingleFlightJoin(benchmark::State& state)
{
    const auto callers = static_cast<std::size_t>(state.range(0));
    auto flight = Flight::make(SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters);
    for (auto _ : state) {
        blockingWait(joinBatch(flight, callers));
    }
    // Counts callers, not batches: 10 iterations with 64 callers are 640 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(callers));
}
BENCHMARK(BM_SingleFlightJoin)->Arg(64)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
