// Costs of the task runtime's basic operations, each beside a bare Boost.Asio round trip
// measured in the same run.
#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <benchmark/benchmark.h>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <thread>

using namespace Architecture;

namespace {

Task<int> trivial() { co_return 1; }

// Reference: hand one job to an Asio pool and wait for it to signal back.
void BM_AsioPostRoundTrip(benchmark::State& state)
{
    static boost::asio::thread_pool pool(4);
    for (auto _ : state) {
        std::atomic<bool> done{false};
        boost::asio::post(pool, [&] { done.store(true, std::memory_order_release); });
        while (!done.load(std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
}
BENCHMARK(BM_AsioPostRoundTrip);

void BM_SpawnAndAwait(benchmark::State& state)
{
    blockingWait([](benchmark::State* state) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await spawn(trivial()).value());
        }
    }(&state));
}
BENCHMARK(BM_SpawnAndAwait);

void BM_ActorHopAndBack(benchmark::State& state)
{
    SerialExecutor actor;
    blockingWait([](benchmark::State* state, SerialExecutor* actor) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await runOn(*actor, trivial()));
        }
    }(&state, &actor));
}
BENCHMARK(BM_ActorHopAndBack);

void BM_AwaitImmediateTask(benchmark::State& state)
{
    blockingWait([](benchmark::State* state) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await trivial());
        }
    }(&state));
}
BENCHMARK(BM_AwaitImmediateTask);

void BM_ContinuationResumedFromAnotherThread(benchmark::State& state)
{
    blockingWait([](benchmark::State* state) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await withContinuation<int>([](Continuation<int> c) {
                globalExecutor().enqueue([c] { c.resume(1); });
            }));
        }
    }(&state));
}
BENCHMARK(BM_ContinuationResumedFromAnotherThread);

void BM_StreamYieldThenNext(benchmark::State& state)
{
    auto [stream, continuation] = AsyncStream<int>::make(BufferingPolicy::bufferingOldest(512));
    blockingWait([](benchmark::State* state, AsyncStream<int> stream, AsyncStream<int>::Continuation c) -> Task<void> {
        for (auto _ : *state) {
            c.yield(1);
            benchmark::DoNotOptimize(co_await stream.next());
        }
    }(&state, stream, continuation));
}
BENCHMARK(BM_StreamYieldThenNext);

} // namespace

BENCHMARK_MAIN();
