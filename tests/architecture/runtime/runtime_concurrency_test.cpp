#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/RunHereIfIdle.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/TaskGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Architecture;
using namespace std::chrono_literals;

namespace {

Task<void> waitUntilCancelled()
{
    while (!isCurrentTaskCancelled()) {
        co_await yieldNow();
    }
    checkCancellation();
}

Task<int> value(int v) { co_return v; }

} // namespace

TEST(CancellationTest, HandlersRunOnceAndSpawnedTasksKeepTheirOwnFlag)
{
    std::atomic<int> handlerRuns{0};
    std::atomic<bool> childCancelled{true};
    auto body = [&]() -> Task<void> {
        auto unrelated = spawn([]() -> Task<bool> { co_await sleepFor(20ms); co_return isCurrentTaskCancelled(); }());
        detail::currentTask()->addHandler([&] { ++handlerRuns; });
        co_await waitUntilCancelled();
        childCancelled = co_await unrelated.value();
    };
    auto handle = spawnDetached(body());
    std::this_thread::sleep_for(5ms);
    handle.cancel();
    handle.cancel();
    EXPECT_THROW(blockingWait(handle.value()), CancellationError);
    EXPECT_EQ(handlerRuns.load(), 1);

    // Installed after cancellation: runs at once.
    int late = 0;
    auto afterCancel = [&]() -> Task<void> {
        detail::currentTask()->cancel();
        detail::currentTask()->addHandler([&] { ++late; });
        co_return;
    };
    blockingWait(afterCancel());
    EXPECT_EQ(late, 1);
    EXPECT_EQ(CancellationError().description(), "CancellationError()");
}

TEST(ExecutorTest, AwaitedWorkReturnsTheCallerToItsOwnExecutor)
{
    RunLoop loop;
    ScopedMainExecutor main(loop);
    SerialExecutor actor;
    auto onActor = [&]() -> Task<bool> {
        co_await hopTo(actor);
        co_return actor.isCurrent();
    };
    auto scenario = [&]() -> Task<std::vector<bool>> {
        std::vector<bool> seen{loop.isCurrent()};
        seen.push_back(co_await onActor());
        seen.push_back(loop.isCurrent());
        co_await sleepFor(1ms);
        seen.push_back(loop.isCurrent());
        seen.push_back(co_await runOn(globalExecutor(), value(1)) == 1 && loop.isCurrent());
        co_return seen;
    };
    EXPECT_EQ(runUntilComplete(loop, scenario()), (std::vector<bool>{true, true, true, true, true}));
}

TEST(ExecutorTest, SerialExecutorRunsOneJobAtATimeInOrder)
{
    SerialExecutor serial;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;
    std::atomic<int> done{0};
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i) {
        serial.enqueue([&, i] {
            if (inside.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(i);
            inside.fetch_sub(1);
            done.fetch_add(1);
        });
    }
    while (done.load() < count) {
        std::this_thread::yield();
    }
    EXPECT_FALSE(overlapped);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(order[i], i);
    }
}

namespace {
// A move-only callable of a chosen size that counts its runs and how often its state is freed.
struct CountFrees {
    int* frees;
    void operator()(int* state) const
    {
        ++*frees;
        delete state;
    }
};
template <std::size_t Padding>
struct CountingJob {
    CountingJob(int& runs, int& frees) : state(new int(0), CountFrees{&frees}), runs(&runs) {}
    std::unique_ptr<int, CountFrees> state;
    int* runs;
    struct NoPadding {};
    [[no_unique_address]] std::conditional_t<Padding == 0, NoPadding, std::array<char, Padding>> padding{};
    void operator()() { ++*runs; }
};

template <std::size_t Padding>
void expectJobRunsOnceAndIsFreedOnce(Executor& executor, RunLoop& loop)
{
    int runs = 0;
    int frees = 0;
    Job job = CountingJob<Padding>(runs, frees);
    Job moved = std::move(job);
    EXPECT_FALSE(job);
    executor.enqueue(std::move(moved));
    EXPECT_FALSE(moved);
    EXPECT_EQ(frees, 0);
    loop.runUntilIdle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(frees, 1) << "callable of " << sizeof(CountingJob<Padding>) << " bytes";
}
} // namespace

TEST(ExecutorTest, JobsTakeMoveOnlyCallablesOfAnySizeAndRunAndFreeThemOnce)
{
    static_assert(sizeof(CountingJob<0>) <= Job::inlineSize, "the small callable is meant to live inside the job");
    static_assert(sizeof(CountingJob<64>) > Job::inlineSize, "the large callable is meant to live on the heap");
    RunLoop loop;
    SerialExecutor actor(&loop);
    for (Executor* executor : {static_cast<Executor*>(&loop), static_cast<Executor*>(&actor)}) {
        expectJobRunsOnceAndIsFreedOnce<0>(*executor, loop);
        expectJobRunsOnceAndIsFreedOnce<64>(*executor, loop);
    }
    // Running a job leaves it intact; assigning over it frees what it held.
    int runs = 0;
    int frees = 0;
    Job job = CountingJob<0>(runs, frees);
    job();
    job();
    EXPECT_EQ(runs, 2);
    job = [] {};
    EXPECT_EQ(frees, 1);
}

TEST(ContinuationTest, ResumesExactlyOnceOnTheWaitersExecutor)
{
    RunLoop loop;
    ScopedMainExecutor main(loop);
    auto scenario = [&]() -> Task<std::vector<int>> {
        std::vector<int> seen;
        // Resumed inside the body, before the suspension completes.
        seen.push_back(co_await withContinuation<int>([](Continuation<int> c) { c.resume(1); }));
        // Resumed from another thread: the task continues on its own executor.
        seen.push_back(co_await withContinuation<int>([](Continuation<int> c) {
            std::thread([c] { c.resume(2); }).detach();
        }));
        seen.push_back(loop.isCurrent() ? 3 : -3);
        try {
            co_await withContinuation<void>([](Continuation<void> c) { c.resumeThrowing(std::runtime_error("x")); });
        } catch (const std::runtime_error&) {
            seen.push_back(4);
        }
        co_return seen;
    };
    EXPECT_EQ(runUntilComplete(loop, scenario()), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ContinuationTest, AResumeByAJobOfTheWaitersLoopKeepsTheOrderOfThatJobsWork)
{
    // Each step list runs as one job of the loop; two tasks of the loop wait on continuations
    // "1" and "2"; "post" queues a job that logs "A". The tasks go on after the job, on the
    // loop, in the order the job resumed them and queued its other work.
    struct Case {
        std::vector<std::string> steps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"1", "2"}, {"end", "w1", "w2"}},
        {{"2", "1"}, {"end", "w2", "w1"}},
        {{"post", "1", "2"}, {"end", "A", "w1", "w2"}},
        {{"1", "post", "2"}, {"end", "w1", "A", "w2"}},
        {{"1", "2", "post"}, {"end", "w1", "w2", "A"}},
    };
    for (const Case& c : cases) {
        RunLoop loop;
        std::vector<std::string> log;
        std::map<std::string, std::optional<Continuation<void>>> waiting;
        auto waiter = [&](std::string name) -> Task<void> {
            co_await withContinuation<void>([&, name](Continuation<void> continuation) { waiting[name] = continuation; });
            log.push_back((loop.isCurrent() ? "w" : "elsewhere ") + name);
        };
        spawnDetached(waiter("1"), &loop);
        spawnDetached(waiter("2"), &loop);
        loop.runUntilIdle();
        loop.enqueue([&] {
            for (const std::string& step : c.steps) {
                if (step == "post") {
                    loop.enqueue([&] { log.push_back("A"); });
                } else {
                    waiting[step]->resume();
                }
            }
            log.push_back("end");
        });
        EXPECT_EQ(loop.runUntilIdle(), c.expected.size()); // the job, the resumes and "A"
        EXPECT_EQ(log, c.expected) << ::testing::PrintToString(c.steps);
    }
}

TEST(ContinuationTest, TasksResumingEachOtherStayOnTheLoopAndLetOtherJobsRun)
{
    // Two tasks of one loop resume each other as the last thing each step does, now and then
    // waiting for a resume from another thread. Every step must run on the loop's thread (the
    // plain counters would race under TSan otherwise), and a job queued from outside while they
    // go on must not wait for them to end.
    RunLoop loop;
    const auto loopThread = std::this_thread::get_id();
    constexpr int rounds = 2000;
    int round = 0;
    int wrongThread = 0;
    std::optional<Continuation<void>> waiting[2];
    std::atomic<int> outsideJobRanAt{-1};
    std::thread poster;
    auto player = [&](int me) -> Task<void> {
        while (round < rounds) {
            co_await withContinuation<void>([&, me](Continuation<void> continuation) {
                waiting[me] = continuation;
                if (auto other = std::exchange(waiting[1 - me], std::nullopt)) {
                    other->resume();
                }
            });
            wrongThread += std::this_thread::get_id() == loopThread ? 0 : 1;
            ++round;
            if (round == 100) {
                poster = std::thread([&] { loop.enqueue([&] { outsideJobRanAt = round; }); });
                poster.join();
            }
            if (round % 50 == 0) {
                co_await withContinuation<void>([](Continuation<void> continuation) {
                    std::thread([continuation] { continuation.resume(); }).detach();
                });
                wrongThread += std::this_thread::get_id() == loopThread ? 0 : 1;
            }
        }
        if (auto other = std::exchange(waiting[1 - me], std::nullopt)) {
            other->resume();
        }
    };
    auto first = spawnDetached(player(0), &loop);
    auto second = spawnDetached(player(1), &loop);
    ASSERT_TRUE(loop.runUntil([&] { return first.isFinished() && second.isFinished(); }, 30s));
    EXPECT_EQ(wrongThread, 0);
    EXPECT_GE(round, rounds);
    ASSERT_GE(outsideJobRanAt.load(), 100);
    EXPECT_LE(outsideJobRanAt.load(), 110) << "a chain of resumes kept the loop from a queued job";
}

TEST(ContinuationTest, AResumeRacingTheSuspensionDeliversOnceAndFreesItsStateOnce)
{
    // The body hands the continuation to a pool thread that resumes at once, racing the end of
    // the suspension, and a second copy to a pool thread that just drops it, before or after the
    // waiter has gone on. The value arrives once, on the waiter's own executor; the shared state
    // is freed exactly once (ASan) and nothing races on it (TSan).
    constexpr int rounds = 2000;
    auto waiter = [](Executor* home) -> Task<int> {
        int wrong = 0;
        for (int i = 0; i < rounds; ++i) {
            const std::string got = co_await withContinuation<std::string>([i](Continuation<std::string> c) {
                globalExecutor().enqueue([copy = c] {});
                globalExecutor().enqueue([c = std::move(c), i] { c.resume(std::to_string(i)); });
            });
            wrong += got == std::to_string(i) && home->isCurrent() ? 0 : 1;
        }
        co_return wrong;
    };
    RunLoop loop;
    EXPECT_EQ(runUntilComplete(loop, waiter(&loop)), 0) << "on a run loop";
    EXPECT_EQ(blockingWait(waiter(&globalExecutor())), 0) << "on the pool";
}

TEST(RunLoopTest, JobsQueuedByOtherThreadsKeepTheirPlaceAmongTheLoopsOwnJobs)
{
    // A chain of loop jobs, each queuing the next, goes on until a few links after an outside
    // job ran. Another thread waits until it has seen link `seen` queued, then queues that job.
    // Every link queued before it runs before it, every link queued after a link saw it queued
    // runs after it, and the chain never keeps it waiting.
    constexpr int maxLinks = 100000;
    for (int round = 0; round < 100; ++round) {
        RunLoop loop;
        const int seenAt = round % 32;
        std::atomic<int> queuedUpTo{0};
        std::atomic<bool> outsideQueued{false};
        std::vector<int> order; // on the loop's thread only
        int firstQueuedAfter = maxLinks;
        int linksAfterOutside = -1;
        bool chainEnded = false;
        std::function<void(int)> link = [&](int k) {
            order.push_back(k);
            if (linksAfterOutside >= 0 && ++linksAfterOutside == 8) {
                chainEnded = true;
                return;
            }
            if (k + 1 == maxLinks) {
                chainEnded = true;
                return;
            }
            if (firstQueuedAfter == maxLinks && outsideQueued.load(std::memory_order_acquire)) {
                firstQueuedAfter = k + 1;
            }
            loop.enqueue([&, k] { link(k + 1); });
            queuedUpTo.store(k + 1, std::memory_order_release);
        };
        loop.enqueue([&] { link(0); });
        int seen = 0;
        std::thread outside([&] {
            while ((seen = queuedUpTo.load(std::memory_order_acquire)) < seenAt) {
                std::this_thread::yield();
            }
            loop.enqueue([&] {
                order.push_back(-1);
                linksAfterOutside = 0;
            });
            outsideQueued.store(true, std::memory_order_release);
        });
        ASSERT_TRUE(loop.runUntil([&] { return chainEnded; }, 10s)) << "round " << round;
        outside.join();
        loop.runUntilIdle();
        const auto at = std::find(order.begin(), order.end(), -1) - order.begin();
        ASSERT_GT(at, seen) << "a link queued before the outside job ran after it, round " << round;
        ASSERT_LE(at, firstQueuedAfter) << "a link queued after the outside job overtook it, round " << round;
    }
}

TEST(RunLoopTest, WhatADriverLeavesQueuedRunsFirstForTheNextAndTwoDriversNeverShareAJob)
{
    // The driver stops as soon as the first job ran, leaving the two jobs it queued and one that
    // another thread queued after them; with a job queued later still, another thread driving
    // next runs them in the order they were queued.
    RunLoop loop;
    std::vector<int> order;
    loop.enqueue([&] {
        loop.enqueue([&] { order.push_back(2); });
        loop.enqueue([&] { order.push_back(3); });
        std::thread([&] { loop.enqueue([&] { order.push_back(4); }); }).join();
        order.push_back(1);
    });
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == 1; }));
    EXPECT_EQ(loop.pendingCount(), 3u);
    loop.enqueue([&] { order.push_back(5); });
    std::thread([&] { loop.runUntilIdle(); }).join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));

    // Two threads driving one loop at once: every job, and every job it queues, runs once.
    constexpr int chains = 8, steps = 500;
    std::atomic<int> ran{0};
    std::function<void(int)> step = [&](int left) {
        ran.fetch_add(1);
        if (left > 0) {
            loop.enqueue([&, left] { step(left - 1); });
        }
    };
    for (int c = 0; c < chains; ++c) {
        loop.enqueue([&] { step(steps - 1); });
    }
    auto drive = [&] { loop.runUntil([&] { return ran.load() >= chains * steps; }, 10s); };
    std::thread other(drive);
    drive();
    other.join();
    loop.runUntilIdle();
    EXPECT_EQ(ran.load(), chains * steps);
}

TEST(RunLoopTest, RunUntilEndsAtItsTimeoutWhileJobsKeepComing)
{
    // Every job queues the next, so the loop never runs dry: the timeout still ends the wait,
    // and the job left queued runs for the next driver.
    RunLoop loop;
    constexpr int chainLength = 1'000'000; // far more jobs than run in a few milliseconds
    int ran = 0;
    bool stop = false;
    std::function<void()> link = [&] {
        if (++ran < chainLength && !stop) {
            loop.enqueue([&] { link(); });
        }
    };
    loop.enqueue([&] { link(); });
    EXPECT_FALSE(loop.runUntil([] { return false; }, 5ms));
    EXPECT_LT(ran, chainLength) << "runUntil went on until the loop ran dry";
    EXPECT_EQ(loop.pendingCount(), 1u);
    const int before = ran;
    stop = true;
    loop.runUntilIdle();
    EXPECT_EQ(ran, std::min(before + 1, chainLength));
}

namespace {
Task<void> resumeTwice()
{
    co_await withContinuation<void>([](Continuation<void> c) {
        c.resume();
        c.resume();
    });
}
} // namespace

TEST(ContinuationDeathTest, SecondResumeAbortsNamingTheFunction)
{
    // The dying code runs on the pool: a child forked from a process whose workers already run
    // (a repeated run) would have none, so the child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(blockingWait(resumeTwice()), "resumed more than once in .*resumeTwice");
}

TEST(AsyncStreamTest, BufferingPoliciesReportWhatHappened)
{
    using Kind = YieldResult<int>::Kind;
    struct Case {
        BufferingPolicy policy;
        std::vector<Kind> results;
        std::vector<std::optional<int>> dropped;
        std::vector<int> drained;
    };
    const std::vector<Case> cases{
        {BufferingPolicy::unbounded(), {Kind::enqueued, Kind::enqueued, Kind::enqueued}, {{}, {}, {}}, {1, 2, 3}},
        {BufferingPolicy::bufferingOldest(2), {Kind::enqueued, Kind::enqueued, Kind::dropped}, {{}, {}, 3}, {1, 2}},
        {BufferingPolicy::bufferingNewest(2), {Kind::enqueued, Kind::enqueued, Kind::dropped}, {{}, {}, 1}, {2, 3}},
        {BufferingPolicy::bufferingOldest(0), {Kind::dropped, Kind::dropped, Kind::dropped}, {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        auto [stream, continuation] = AsyncStream<int>::make(c.policy);
        for (int i = 0; i < 3; ++i) {
            const auto result = continuation.yield(i + 1);
            EXPECT_EQ(result.kind, c.results[i]);
            EXPECT_EQ(result.droppedElement, c.dropped[i]);
        }
        bool terminated = false;
        continuation.setOnTermination([&] { terminated = true; });
        continuation.finish();
        EXPECT_TRUE(terminated);
        EXPECT_TRUE(continuation.yield(9).isTerminated());
        auto drain = [](AsyncStream<int> s) -> Task<std::vector<int>> {
            std::vector<int> out;
            while (auto v = co_await s.next()) {
                out.push_back(*v);
            }
            co_return out;
        };
        EXPECT_EQ(blockingWait(drain(stream)), c.drained);
    }
}

TEST(AsyncStreamTest, ElementsKeepTheirOrderWhileTheBufferGrowsWrapsAndEmpties)
{
    // Large elements, each with a text of its own on the heap: a buffer of them is given back
    // once it empties, and an element moved wrongly as the buffer grows shows in its text.
    struct Large {
        int value;
        std::string text;
        std::array<char, 2048> padding{};
    };
    const auto textOf = [](int value) { return std::string(40, 'x') + std::to_string(value); };
    // Steps: a positive count yields that many elements, a negative one takes that many (each
    // take finds an element buffered). Growth with the oldest element part-way round the
    // buffer, and a burst after the buffer emptied, are in every script.
    const std::vector<int> script{5, -3, 12, -10, 1, -5, 40, -20, 7, -27, 9, -9, 3, -3};
    struct Case {
        BufferingPolicy policy;
    };
    const std::vector<Case> cases{{BufferingPolicy::unbounded()},
                                  {BufferingPolicy::bufferingOldest(16)},
                                  {BufferingPolicy::bufferingNewest(16)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy.kind));
        auto [stream, continuation] = AsyncStream<Large>::make(c.policy);
        std::deque<int> model;
        int next = 0;
        for (const int step : script) {
            for (int n = 0; n < step; ++n, ++next) {
                const bool full = c.policy.kind != BufferingPolicy::Kind::unbounded && model.size() == c.policy.limit;
                continuation.yield(Large{next, textOf(next)});
                if (!full) {
                    model.push_back(next);
                } else if (c.policy.kind == BufferingPolicy::Kind::bufferingNewest) {
                    model.pop_front();
                    model.push_back(next);
                }
            }
            for (int n = 0; n < -step && !model.empty(); ++n) {
                const std::optional<Large> taken = blockingWait(stream.next());
                ASSERT_TRUE(taken);
                EXPECT_EQ(taken->value, model.front());
                EXPECT_EQ(taken->text, textOf(model.front()));
                model.pop_front();
            }
        }
        continuation.finish();
        EXPECT_TRUE(model.empty());
        EXPECT_EQ(blockingWait(stream.next()), std::nullopt);
    }
}

TEST(AsyncStreamTest, ManyProducersKeepTheirOwnOrderAndCancellationEndsTheWait)
{
    auto [stream, continuation] = AsyncStream<std::pair<int, int>>::make();
    constexpr int producers = 8, perProducer = 2000;
    auto consume = [](AsyncStream<std::pair<int, int>> s) -> Task<bool> {
        std::map<int, int> last;
        int total = 0;
        while (auto v = co_await s.next()) {
            auto [who, n] = *v;
            if (last.contains(who) && last[who] + 1 != n) {
                co_return false;
            }
            last[who] = n;
            ++total;
        }
        co_return total == producers * perProducer;
    };
    auto consumer = spawnDetached(consume(stream));
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < perProducer; ++i) {
                continuation.yield({p, i});
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    continuation.finish();
    EXPECT_TRUE(blockingWait(consumer.value()));

    auto [idle, idleContinuation] = AsyncStream<int>::make();
    auto waiting = spawnDetached([](AsyncStream<int> s) -> Task<std::optional<int>> { co_return co_await s.next(); }(idle));
    std::this_thread::sleep_for(5ms);
    waiting.cancel();
    EXPECT_EQ(blockingWait(waiting.value()), std::nullopt);
    EXPECT_TRUE(idleContinuation.yield(1).isTerminated());
}

TEST(AsyncStreamTest, TheStreamEndsWhenEitherSidesHandlesAreGone)
{
    auto drain = [](AsyncStream<int> s) -> Task<std::vector<int>> {
        std::vector<int> out;
        while (auto v = co_await s.next()) {
            out.push_back(*v);
        }
        co_return out;
    };
    // Every producer copy dropped without finish(): the consumer drains and its iteration ends,
    // whether it was already waiting or not.
    for (const bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "consumer waiting" : "consumer not yet waiting");
        auto [stream, continuation] = AsyncStream<int>::make();
        auto copy = std::make_optional(continuation);
        continuation.yield(1);
        copy->yield(2);
        auto consumer = spawnDetached(drain(stream));
        if (waitFirst) {
            std::this_thread::sleep_for(5ms);
        }
        continuation = {};
        copy.reset();
        EXPECT_EQ(blockingWait(consumer.value()), (std::vector<int>{1, 2}));
    }

    // The consumer gone: the termination callback runs, the buffer is freed, producers are told.
    auto [stream, continuation] = AsyncStream<std::shared_ptr<int>>::make();
    bool terminated = false;
    continuation.setOnTermination([&] { terminated = true; });
    auto element = std::make_shared<int>(1);
    const std::weak_ptr<int> buffered = element;
    continuation.yield(std::move(element));
    stream = {};
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(buffered.expired());
    EXPECT_TRUE(continuation.yield(std::make_shared<int>(2)).isTerminated());
}

TEST(AsyncStreamTest, AnErrorEndsTheStreamAfterWhatIsBuffered)
{
    struct Outcome {
        std::vector<int> elements;
        std::string error;
        std::optional<int> afterError;
    };
    auto drain = [](AsyncStream<int> s) -> Task<Outcome> {
        Outcome outcome;
        try {
            while (auto v = co_await s.next()) {
                outcome.elements.push_back(*v);
            }
        } catch (const std::runtime_error& error) {
            outcome.error = error.what();
        }
        outcome.afterError = co_await s.next();
        co_return outcome;
    };
    for (const bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "consumer waiting" : "consumer not yet waiting");
        auto [stream, continuation] = AsyncStream<int>::make();
        std::atomic<int> terminations = 0;
        continuation.setOnTermination([&] { ++terminations; });
        std::optional<Architecture::TaskHandle<Outcome>> consumer;
        if (waitFirst) {
            consumer.emplace(spawnDetached(drain(stream)));
            std::this_thread::sleep_for(5ms);
        }
        continuation.yield(1);
        continuation.yield(2);
        continuation.finish(std::make_exception_ptr(std::runtime_error("gone")));
        continuation.finish(std::make_exception_ptr(std::runtime_error("later")));
        continuation.finish();
        EXPECT_TRUE(continuation.yield(3).isTerminated());
        if (!waitFirst) {
            consumer.emplace(spawnDetached(drain(stream)));
        }
        const Outcome outcome = blockingWait(consumer->value());
        EXPECT_EQ(outcome.elements, (std::vector<int>{1, 2}));
        EXPECT_EQ(outcome.error, "gone");
        EXPECT_EQ(outcome.afterError, std::nullopt);
        EXPECT_EQ(terminations.load(), 1);
    }

    // A cancelled consumer ends the stream without an error; a later error goes nowhere.
    auto [stream, continuation] = AsyncStream<int>::make();
    std::atomic<int> terminations = 0;
    continuation.setOnTermination([&] { ++terminations; });
    auto waiting = spawnDetached(drain(stream));
    std::this_thread::sleep_for(5ms);
    waiting.cancel();
    const Outcome cancelled = blockingWait(waiting.value());
    continuation.finish(std::make_exception_ptr(std::runtime_error("gone")));
    EXPECT_TRUE(cancelled.elements.empty());
    EXPECT_EQ(cancelled.error, "");
    EXPECT_EQ(terminations.load(), 1);
}

TEST(TaskGroupTest, CollectsChildrenAndCancelsThemWhenTheBodyThrows)
{
    auto sum = []() -> Task<int> {
        co_return co_await withTaskGroup<int>([](TaskGroup<int>& group) -> Task<int> {
            for (int i = 1; i <= 10; ++i) {
                group.addTask(value(i));
            }
            int total = 0;
            while (auto v = co_await group.next()) {
                total += *v;
            }
            co_return total;
        });
    };
    EXPECT_EQ(blockingWait(sum()), 55);

    std::atomic<int> cancelledChildren{0};
    auto failing = [&]() -> Task<void> {
        co_await withTaskGroup<void>([&](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 3; ++i) {
                // Coroutine lambdas take what they use as parameters: the closure dies first.
                group.addTask([](std::atomic<int>* cancelled) -> Task<void> {
                    try {
                        co_await sleepFor(10s);
                    } catch (const CancellationError&) {
                        ++*cancelled;
                    }
                }(&cancelledChildren));
            }
            throw std::runtime_error("body failed");
            co_return;
        });
    };
    EXPECT_THROW(blockingWait(failing()), std::runtime_error);
    EXPECT_EQ(cancelledChildren.load(), 3);

    // Children see their parent's cancellation.
    auto parent = spawnDetached([]() -> Task<bool> {
        co_return co_await withTaskGroup<bool>([](TaskGroup<bool>& group) -> Task<bool> {
            group.addTask([]() -> Task<bool> {
                try {
                    co_await sleepFor(10s);
                } catch (const CancellationError&) {
                    co_return true;
                }
                co_return false;
            }());
            co_return (co_await group.next()).value_or(false);
        });
    }());
    std::this_thread::sleep_for(5ms);
    parent.cancel();
    EXPECT_TRUE(blockingWait(parent.value()));
}

TEST(TaskGroupTest, CancellingTheParentWhileChildrenFinishNeverTouchesAFreedTask)
{
    // Children end (and drop their last reference) while the parent's cancellation walks its
    // child list: a child on its way out must be passed over, not revived and freed twice.
    std::mt19937 random(12);
    auto parent = [](int yields) -> Task<void> {
        co_await withTaskGroup<void>([yields](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 16; ++i) {
                group.addTask([](int yields) -> Task<void> {
                    for (int k = 0; k < yields; ++k) {
                        co_await yieldNow();
                    }
                }(i % (yields + 1)));
            }
            co_return;
        });
    };
    for (int round = 0; round < 1000; ++round) {
        auto handle = spawnDetached(parent(static_cast<int>(random() % 3)));
        for (int spin = static_cast<int>(random() % 2000); spin > 0; --spin) {
            std::atomic_signal_fence(std::memory_order_seq_cst);
        }
        handle.cancel();
        try {
            blockingWait(handle.value());
        } catch (const CancellationError&) {
        }
    }
}

TEST(ThreadPoolTest, JobPostedFromOutsideRunsWhileEveryWorkerRequeuesItsOwnWork)
{
    // More busy loops than the pool has workers, so every worker always has its own work to
    // go back to. A job posted from outside the pool must still get its turn after a bounded
    // amount of that work. The bound is counted on the thread that runs the posted job: a
    // loaded machine can pause any thread, but a paused thread does no work, so the count
    // says how the pool scheduled, not how busy the machine was.
    const int loops = 2 * static_cast<int>(std::max(4u, std::thread::hardware_concurrency()));
    struct Busy {
        std::atomic<bool> stop{false};
        std::atomic<long> steps{0};
        std::array<std::atomic<long>, 64> stepsByThread{};

        static std::size_t threadIndex()
        {
            static std::atomic<std::size_t> next{0};
            thread_local const std::size_t index = next++ % 64;
            return index;
        }
        void step()
        {
            ++steps;
            ++stepsByThread[threadIndex()];
        }
    };
    using Start = std::function<TaskHandle<void>(Busy*, std::vector<std::unique_ptr<SerialExecutor>>&)>;
    const std::vector<std::pair<const char*, Start>> cases{
        {"tasks polling with yieldNow()",
         [](Busy* busy, auto&) {
             return spawnDetached([](Busy* busy) -> Task<void> {
                 while (!busy->stop.load()) {
                     busy->step();
                     co_await yieldNow();
                 }
             }(busy));
         }},
        {"actors whose jobs re-queue themselves",
         [](Busy* busy, std::vector<std::unique_ptr<SerialExecutor>>& actors) {
             SerialExecutor* actor = actors.emplace_back(std::make_unique<SerialExecutor>()).get();
             return spawnDetached([](Busy* busy, SerialExecutor* actor) -> Task<void> {
                 co_await hopTo(*actor);
                 while (!busy->stop.load()) {
                     busy->step();
                     co_await yieldNow(); // gives way to the actor's other jobs only
                 }
             }(busy, actor));
         }},
    };
    for (const auto& [name, start] : cases) {
        SCOPED_TRACE(name);
        // Shared with the posted job, which may outlive a failed run.
        struct Probe {
            Busy busy;
            std::mutex mutex;
            std::condition_variable ran;
            std::optional<std::pair<std::size_t, long>> threadAndSteps; // when the job ran
        };
        auto probe = std::make_shared<Probe>();
        std::vector<std::unique_ptr<SerialExecutor>> actors;
        std::vector<TaskHandle<void>> handles;
        for (int i = 0; i < loops; ++i) {
            handles.push_back(start(&probe->busy, actors));
        }
        while (probe->busy.steps.load() < 100L * loops) {
            std::this_thread::yield();
        }
        globalExecutor().enqueue([probe] {
            std::lock_guard lock(probe->mutex);
            const std::size_t index = Busy::threadIndex();
            probe->threadAndSteps.emplace(index, probe->busy.stepsByThread[index].load());
            probe->ran.notify_all();
        });
        std::array<long, 64> stepsAfterPosting{};
        for (std::size_t i = 0; i < stepsAfterPosting.size(); ++i) {
            stepsAfterPosting[i] = probe->busy.stepsByThread[i].load();
        }
        std::optional<std::pair<std::size_t, long>> threadAndSteps;
        {
            std::unique_lock lock(probe->mutex);
            probe->ran.wait_for(lock, 10s, [&] { return probe->threadAndSteps.has_value(); });
            threadAndSteps = probe->threadAndSteps;
        }
        probe->busy.stop = true;
        for (const auto& handle : handles) {
            blockingWait(handle.value());
        }
        ASSERT_TRUE(threadAndSteps.has_value()) << "the posted job did not run while the pool was busy";
        const auto [thread, steps] = *threadAndSteps;
        EXPECT_LT(steps - stepsAfterPosting[thread], 128L * loops);
    }
}

TEST(ExecutorTest, WorkRunsHereAsTheActorOnlyWhileNothingElseHoldsIt)
{
    SerialExecutor actor;
    // Idle: the calling thread (not one of the pool) runs the work as the actor, and a job queued
    // meanwhile waits for it, then runs as usual on the pool.
    std::promise<std::thread::id> queuedRan;
    bool ranAsActor = false;
    EXPECT_TRUE(runHereIfIdle(actor, [&] {
        ranAsActor = actor.isCurrent();
        actor.enqueue([&] { queuedRan.set_value(std::this_thread::get_id()); });
    }));
    EXPECT_TRUE(ranAsActor);
    EXPECT_FALSE(actor.isCurrent());
    auto queued = queuedRan.get_future();
    ASSERT_EQ(queued.wait_for(5s), std::future_status::ready);
    EXPECT_NE(queued.get(), std::this_thread::get_id());

    // Held by a running job: nothing runs here.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    actor.enqueue([&entered, held] {
        entered.set_value();
        held.wait();
    });
    entered.get_future().wait();
    bool ran = false;
    EXPECT_FALSE(runHereIfIdle(actor, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    release.set_value();

    // Work that throws leaves the actor free (once the job's drain has ended).
    bool threw = false;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!threw && std::chrono::steady_clock::now() < deadline) {
        try {
            (void)runHereIfIdle(actor, [] { throw std::runtime_error("failed"); });
        } catch (const std::runtime_error&) {
            threw = true;
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(runHereIfIdle(actor, [] {}));
}

TEST(ExecutorTest, CalleeThatEntersTwoActorsLeavesBothWhenItReturns)
{
    // The callee hops to X and then to Z; back in its pool caller, neither actor is held, and
    // a job for X runs while the caller's pool job goes on. X is idle in one case (entered on
    // the caller's thread) and busy in the other (the callee reaches it through X's queue).
    struct Seen {
        bool sameThread = false;
        bool xCurrent = true;
        bool zCurrent = true;
        bool xJobRan = false;
    };
    auto callee = [](SerialExecutor* x, SerialExecutor* z) -> Task<void> {
        co_await hopTo(*x);
        co_await hopTo(*z);
    };
    auto caller = [&](SerialExecutor* x, SerialExecutor* z) -> Task<Seen> {
        Seen seen;
        const auto thread = std::this_thread::get_id();
        co_await callee(x, z);
        seen.sameThread = std::this_thread::get_id() == thread;
        seen.xCurrent = x->isCurrent();
        seen.zCurrent = z->isCurrent();
        std::atomic<bool> ran{false};
        x->enqueue([&ran] { ran = true; });
        // Keeps this pool job going (a bounded wait): the job for X must not need it to end.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!ran.load() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        seen.xJobRan = ran.load();
        co_return seen;
    };
    {
        SerialExecutor x, z;
        const Seen seen = blockingWait(caller(&x, &z));
        EXPECT_TRUE(seen.sameThread); // both actors were entered inline
        EXPECT_FALSE(seen.xCurrent);
        EXPECT_FALSE(seen.zCurrent);
        EXPECT_TRUE(seen.xJobRan);
    }
    {
        SerialExecutor x, z;
        std::atomic<bool> release{false};
        x.enqueue([&release] {
            while (!release.load()) {
                std::this_thread::yield();
            }
        });
        auto running = spawnDetached(caller(&x, &z));
        std::this_thread::sleep_for(5ms); // lets the callee queue up behind the busy job (either order is fine)
        release = true;
        const Seen seen = blockingWait(running.value());
        EXPECT_FALSE(seen.xCurrent);
        EXPECT_FALSE(seen.zCurrent);
        EXPECT_TRUE(seen.xJobRan);
    }
}

TEST(SleepTest, WaitsForTheDurationAndEndsEarlyWhenCancelled)
{
    const auto start = ContinuousClock::now();
    blockingWait(sleepFor(20ms));
    EXPECT_GE(ContinuousClock::now() - start, 20ms);

    auto sleeper = spawnDetached(sleepFor(10s));
    std::this_thread::sleep_for(5ms);
    const auto cancelAt = ContinuousClock::now();
    sleeper.cancel();
    EXPECT_THROW(blockingWait(sleeper.value()), CancellationError);
    EXPECT_LT(ContinuousClock::now() - cancelAt, 1s);
}

TEST(CancellationTest, ScopedHandlerRunsOnlyWhileItsOperationRuns)
{
    std::atomic<int> runs{0};
    auto scenario = [](std::atomic<int>* runs) -> Task<void> {
        co_await withTaskCancellationHandler(sleepFor(1ms), [runs] { ++*runs; });
        // Removed once the operation returned: a later cancellation does not reach it.
        detail::currentTask()->cancel();
        co_await withTaskCancellationHandler([]() -> Task<void> { co_return; }(), [runs] { *runs += 10; });
    };
    blockingWait(scenario(&runs));
    EXPECT_EQ(runs.load(), 10);
}

TEST(ExecutorTest, ActorMethodResumesOnTheActorAfterAwaitingElsewhere)
{
    // Two counter actors whose methods await work on other executors mid-way: after every
    // suspension the method is back on its own actor, and on no other.
    struct Counter {
        SerialExecutor executor;
        const Counter* other = nullptr;
        int value = 0; // only touched on the actor
        std::atomic<int> resumedElsewhere{0};
        void check()
        {
            if (currentExecutor() != &executor || !executor.isCurrent() || other->executor.isCurrent()) {
                ++resumedElsewhere;
            }
        }
        Task<void> increment()
        {
            co_await hopTo(executor);
            check();
            co_await runOn(globalExecutor(), []() -> Task<void> { co_return; }());
            check();
            co_await sleepFor(std::chrono::microseconds(50));
            check();
            ++value; // no suspension between the read and the write: no increment is lost
        }
    };
    Counter a, b;
    a.other = &b;
    b.other = &a;
    auto many = [](Counter* a, Counter* b) -> Task<void> {
        co_await withTaskGroup<void>([a, b](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 100; ++i) {
                group.addTask(a->increment());
                group.addTask(b->increment());
            }
            co_return;
        });
    };
    blockingWait(many(&a, &b));
    for (const Counter* counter : {&a, &b}) {
        EXPECT_EQ(counter->resumedElsewhere.load(), 0);
        EXPECT_EQ(counter->value, 100);
    }
}

TEST(ExecutorTest, ActorEnteredFromManyPoolTasksNeverRunsTwoAtOnce)
{
    // Hops into an idle actor may run on the arriving thread; contended hops must still queue.
    struct Guarded {
        SerialExecutor executor;
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        long total = 0; // only touched on the actor
        Task<void> add()
        {
            co_await hopTo(executor);
            if (inside.fetch_add(1) != 0) {
                overlapped = true;
            }
            ++total;
            if (!executor.isCurrent()) {
                overlapped = true;
            }
            inside.fetch_sub(1);
        }
    };
    Guarded guarded;
    auto caller = [](Guarded* g) -> Task<void> {
        for (int i = 0; i < 500; ++i) {
            co_await g->add();
            if (g->executor.isCurrent()) {
                g->overlapped = true; // back on the caller's executor after the call
            }
        }
    };
    auto all = [&]() -> Task<void> {
        co_await withTaskGroup<void>([&](TaskGroup<void>& group) -> Task<void> {
            for (int i = 0; i < 16; ++i) {
                group.addTask(caller(&guarded));
            }
            co_return;
        });
    };
    blockingWait(all());
    EXPECT_FALSE(guarded.overlapped.load());
    EXPECT_EQ(guarded.total, 16 * 500);
}

TEST(SpawnTest, ImmediateTaskRunsItsFirstStepsOnTheCallersThreadWhenItsExecutorIsThere)
{
    struct Seen {
        std::thread::id thread;
        std::uint64_t id = 0;
        bool onActor = false;
        bool mayBlock = true;
        bool finishedOnReturn = false;
        bool stepsBeforeReturn = false;
    };
    SerialExecutor actor;
    auto scenario = [&]() -> Task<std::pair<std::thread::id, Seen>> {
        co_await hopTo(actor); // the caller may sit on an actor: the new task is not on it
        Seen seen;
        bool started = false;
        auto firstStep = [](Seen* seen, bool* started, SerialExecutor* actor) -> Task<void> {
            *started = true;
            seen->thread = std::this_thread::get_id();
            seen->id = currentTaskID();
            seen->onActor = actor->isCurrent();
            seen->mayBlock = currentTaskRunsOnGlobalPool(); // the caller's actor is held below
            co_return;
        };
        const std::thread::id here = std::this_thread::get_id();
        TaskHandle<void> handle = spawnImmediately(firstStep(&seen, &started, &actor), &globalExecutor());
        seen.stepsBeforeReturn = started;
        seen.finishedOnReturn = handle.isFinished();
        co_await handle.value();
        co_return std::pair{here, seen};
    };
    auto outer = [&]() -> Task<std::pair<std::thread::id, Seen>> {
        const std::uint64_t callerID = currentTaskID();
        auto result = co_await scenario();
        EXPECT_NE(result.second.id, callerID);
        co_return result;
    };
    const auto [callerThread, seen] = blockingWait(outer());
    EXPECT_TRUE(seen.stepsBeforeReturn);
    EXPECT_EQ(seen.thread, callerThread);
    EXPECT_TRUE(seen.finishedOnReturn);
    EXPECT_FALSE(seen.onActor);
    EXPECT_FALSE(seen.mayBlock);
    EXPECT_NE(seen.id, rootTaskID);
    auto onPool = []() -> Task<bool> { co_return currentTaskRunsOnGlobalPool(); };
    auto onActor = [&]() -> Task<bool> {
        co_await hopTo(actor);
        co_return currentTaskRunsOnGlobalPool();
    };
    EXPECT_TRUE(blockingWait(onPool()));
    EXPECT_FALSE(blockingWait(onActor()));

    // Where its executor is not current, it starts like any spawned task: when that executor runs it.
    RunLoop loop;
    bool ran = false;
    auto mark = [](bool* ran) -> Task<void> {
        *ran = true;
        co_return;
    };
    TaskHandle<void> later = spawnImmediately(mark(&ran), &loop);
    EXPECT_FALSE(ran);
    loop.runUntilIdle();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(later.isFinished());
}
