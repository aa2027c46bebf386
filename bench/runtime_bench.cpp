// Costs of the task runtime's basic operations, each beside a reference doing the same work
// in the same run:
// - on one thread, spawning a task and awaiting it, and a continuation resumed by a job of the
//   same thread, beside Boost.Asio's own coroutines on an io_context run by one thread;
// - across threads, a task that hops to another thread's executor and back, beside a bare
//   round trip of two posts between the same two run loops.
#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <thread>

using namespace Architecture;
namespace asio = boost::asio;

namespace {

Task<int> trivial() { co_return 1; }
asio::awaitable<int> asioTrivial() { co_return 1; }

// Runs an Asio coroutine to completion on an io_context driven by this thread.
template <class Body>
void runAsio(Body body)
{
    asio::io_context context(1);
    asio::co_spawn(context, body(context), asio::detached);
    context.run();
}

// MARK: - One thread

void BM_AsioSpawnAndAwaitOneThread(benchmark::State& state)
{
    runAsio([&state](asio::io_context& context) -> asio::awaitable<void> {
        for (auto _ : state) {
            benchmark::DoNotOptimize(co_await asio::co_spawn(context, asioTrivial(), asio::use_awaitable));
        }
    });
}
BENCHMARK(BM_AsioSpawnAndAwaitOneThread);

void BM_SpawnAndAwaitOneThread(benchmark::State& state)
{
    RunLoop loop;
    runUntilComplete(loop, [](benchmark::State* state) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await spawn(trivial()).value());
        }
    }(&state));
}
BENCHMARK(BM_SpawnAndAwaitOneThread);

void BM_AsioContinuationResumeOneThread(benchmark::State& state)
{
    runAsio([&state](asio::io_context& context) -> asio::awaitable<void> {
        for (auto _ : state) {
            benchmark::DoNotOptimize(co_await asio::async_initiate<decltype(asio::use_awaitable), void(int)>(
                [&context](auto handler) {
                    asio::post(context, [handler = std::move(handler)]() mutable { std::move(handler)(1); });
                },
                asio::use_awaitable));
        }
    });
}
BENCHMARK(BM_AsioContinuationResumeOneThread);

void BM_ContinuationResumeOneThread(benchmark::State& state)
{
    RunLoop loop;
    runUntilComplete(loop, [](benchmark::State* state, RunLoop* loop) -> Task<void> {
        for (auto _ : *state) {
            // The continuation moves into the job, as Asio's handler moves into its post.
            benchmark::DoNotOptimize(co_await withContinuation<int>([loop](Continuation<int> c) {
                loop->enqueue([c = std::move(c)] { c.resume(1); });
            }));
        }
    }(&state, &loop));
}
BENCHMARK(BM_ContinuationResumeOneThread);

// MARK: - Across threads

// A run loop driven by a thread of its own for the extent of a benchmark.
struct FarLoop {
    RunLoop loop;
    std::thread thread{[this] { loop.run(); }};
    ~FarLoop()
    {
        loop.stop();
        thread.join();
    }
};

void BM_BarePostRoundTripAcrossThreads(benchmark::State& state)
{
    FarLoop far;
    RunLoop near;
    for (auto _ : state) {
        bool done = false; // set and read on this thread only, by a job of `near`
        far.loop.enqueue([&] { near.enqueue([&] { done = true; }); });
        near.runUntil([&] { return done; });
    }
}
BENCHMARK(BM_BarePostRoundTripAcrossThreads);

void BM_HopRoundTripAcrossThreads(benchmark::State& state)
{
    FarLoop far;
    RunLoop near;
    runUntilComplete(near, [](benchmark::State* state, RunLoop* far) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await runOn(*far, trivial()));
        }
    }(&state, &far.loop));
}
BENCHMARK(BM_HopRoundTripAcrossThreads);

// MARK: - The global pool (figures without a reference)

void BM_SpawnAndAwaitOnThePool(benchmark::State& state)
{
    blockingWait([](benchmark::State* state) -> Task<void> {
        for (auto _ : *state) {
            benchmark::DoNotOptimize(co_await spawn(trivial()).value());
        }
    }(&state));
}
BENCHMARK(BM_SpawnAndAwaitOnThePool);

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

int main(int argc, char** argv)
{
    return BenchSupport::runWithRatios(
        argc, argv,
        {
            {"BM_SpawnAndAwaitOneThread", "BM_AsioSpawnAndAwaitOneThread", 1.0},
            {"BM_ContinuationResumeOneThread", "BM_AsioContinuationResumeOneThread", 1.0},
            {"BM_HopRoundTripAcrossThreads", "BM_BarePostRoundTripAcrossThreads", 1.2},
        });
}
