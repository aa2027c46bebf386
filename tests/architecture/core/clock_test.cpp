/*
 * Checks how the clocks move time, wake sleepers and treat cancellation, and how durations beyond
 * the representable range are handled. A test clock's sleep moves its own time and reports the
 * duration to a callback, a manual clock keeps sleepers waiting until a test advances it, and the
 * system clock waits in real time. Tests on the manual clock spawn tasks on a RunLoop and must run
 * it until idle after each change, because sleepers register and resume only while the loop runs.
 * The other tests block their own thread until a task ends.
 */
#include "architecture/core/Clock.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Sleep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace Architecture;
using namespace std::chrono_literals;

namespace {
const Date T0 = Date{} + 1'700'000'000s;
}

TEST(TestClockTest, SleepReportsAndMovesTimeAdvanceOnlyMoves)
{
    // The clock's callback holds references to this list and its mutex, so both must outlive the
    // last sleep.
    std::vector<Duration> reported;
    std::mutex mutex;
    auto clock = std::make_shared<TestClock>(T0, [&](Duration d) {
        std::lock_guard lock(mutex);
        reported.push_back(d);
    });
    auto scenario = [](std::shared_ptr<TestClock> clock) -> Task<std::vector<Date>> {
        std::vector<Date> seen{co_await clock->now()};
        co_await clock->sleep(Duration(2s));
        co_await clock->advance(3s);
        seen.push_back(co_await clock->now());
        co_await clock->sleep(Duration::zero());
        co_await clock->sleep(1.5);                 // seconds overload: exactly 1.5 s
        seen.push_back(co_await clock->now());
        co_await clock->sleep(Duration(-4s));      // nothing clamps a negative duration
        seen.push_back(co_await clock->now());
        co_return seen;
    };
    const auto seen = blockingWait(scenario(clock));
    // The offsets add up step by step: 2 s + 3 s = 5 s, then 0 s and 1.5 s give 6.5 s, and -4 s
    // gives 2.5 s.
    EXPECT_EQ(seen, (std::vector<Date>{T0, T0 + 5s, T0 + 6500ms, T0 + 2500ms}));
    // Four sleeps are reported and the 3 s advance is not. This comparison has to come before the
    // next scenario, whose sleep reports another 1 s.
    EXPECT_EQ(reported, (std::vector<Duration>{2s, 0s, 1500ms, -4s}));

    // A cancelled task still sleeps on a test clock.
    auto cancelled = [](std::shared_ptr<TestClock> clock) -> Task<Date> {
        detail::currentTask()->cancel();
        co_await clock->sleep(Duration(1s));
        co_return co_await clock->now();
    };
    EXPECT_EQ(blockingWait(cancelled(clock)), T0 + 3500ms);
}

TEST(ManualClockTest, AdvanceWakesDueSleepersEarliestFirst)
{
    ManualClock clock(T0);
    RunLoop loop;
    std::vector<int> woke;
    auto sleeper = [](ManualClock* clock, std::vector<int>* woke, int id, Duration d) -> Task<void> {
        co_await clock->sleep(d);
        woke->push_back(id);
    };
    std::vector<TaskHandle<void>> handles;
    // Spawn order differs from deadline order on purpose: sleeper 3 is first in the list but due
    // last of the first three.
    handles.push_back(spawnDetached(sleeper(&clock, &woke, 3, 3s), &loop));
    handles.push_back(spawnDetached(sleeper(&clock, &woke, 1, 1s), &loop));
    handles.push_back(spawnDetached(sleeper(&clock, &woke, 2, 1s), &loop));
    handles.push_back(spawnDetached(sleeper(&clock, &woke, 9, 9s), &loop));
    // The tasks must reach their sleep before time moves, so that their deadlines count from T0.
    loop.runUntilIdle();
    EXPECT_EQ(clock.sleeperCount(), 4u);

    clock.advance(999ms);
    loop.runUntilIdle();
    EXPECT_TRUE(woke.empty());
    // 999 ms + 2001 ms = 3 s, so one advance makes three sleepers due. They wake by deadline, and
    // the two due at 1 s keep their spawn order.
    clock.advance(2001ms);
    loop.runUntilIdle();
    EXPECT_EQ(woke, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clock.currentDate(), T0 + 3s);

    handles[3].cancel();
    loop.runUntilIdle();
    EXPECT_EQ(clock.sleeperCount(), 0u);
    EXPECT_THROW(runUntilComplete(loop, handles[3].value()), CancellationError);
}

TEST(SystemClockTest, SleepEndsEarlyWhenCancelled)
{
    auto clock = std::make_shared<SystemClock>();
    // The clock is a parameter and not a capture: the lambda object dies with this statement,
    // while a coroutine's parameters live on in its frame.
    auto sleeper = spawnDetached([](std::shared_ptr<SystemClock> c) -> Task<void> { co_await c->sleep(Duration(10s)); }(clock));
    std::this_thread::sleep_for(5ms);
    sleeper.cancel();
    EXPECT_THROW(blockingWait(sleeper.value()), CancellationError);
    const auto before = std::chrono::system_clock::now();
    EXPECT_LE(std::chrono::abs(blockingWait(clock->now()) - before), 1s);
    blockingWait(clock->sleep(0.01));
}

TEST(ClockTest, TheLongestDurationsSaturateInsteadOfOverflowing)
{
    // Real sleeps that would end past the clock's last instant end only when cancelled.
    auto system = std::make_shared<SystemClock>();
    const std::vector<std::pair<const char*, std::function<Task<void>()>>> forever{
        {"sleepFor", [] { return sleepFor(Duration::max()); }},
        {"SystemClock::sleep", [system] { return system->sleep(Duration::max()); }},
        {"SystemClock::sleep(seconds)", [system] { return system->sleep(1e300); }},
    };
    for (const auto& [name, sleep] : forever) {
        SCOPED_TRACE(name);
        auto sleeper = spawnDetached(sleep());
        std::this_thread::sleep_for(5ms);
        // A deadline that wrapped around would lie in the past and end the sleep at once.
        EXPECT_FALSE(sleeper.isFinished());
        sleeper.cancel();
        EXPECT_THROW(blockingWait(sleeper.value()), CancellationError);
    }

    // A manual clock stops at its last instant, where a sleeper of Duration::max() still waits.
    ManualClock manual(T0);
    RunLoop loop;
    auto sleeper = spawnDetached(manual.sleep(Duration::max()), &loop);
    loop.runUntilIdle();
    manual.advance(Duration::max());
    // The first advance already reaches the last instant, since T0 lies after the zero date. The
    // second checks that time then stays put.
    manual.advance(Duration::max());
    loop.runUntilIdle();
    EXPECT_EQ(manual.currentDate(), Date::max());
    EXPECT_EQ(manual.sleeperCount(), 1u);
    sleeper.cancel();
    EXPECT_THROW(runUntilComplete(loop, sleeper.value()), CancellationError);

    // A test clock moves to its last instant and stays there.
    auto test = std::make_shared<TestClock>(T0);
    blockingWait(test->sleep(Duration::max()));
    blockingWait(test->advance(Duration::max()));
    EXPECT_EQ(blockingWait(test->now()), Date::max());

    // 1e300 seconds is far beyond what a Duration holds, so it becomes the nearest limit. NaN
    // compares false with every bound, so it needs a result of its own, zero.
    const std::vector<std::pair<double, Duration>> seconds{
        {1.5, 1500ms}, {1e300, Duration::max()}, {-1e300, Duration::min()}, {std::nan(""), Duration::zero()}};
    for (const auto& [value, expected] : seconds) {
        EXPECT_EQ(durationFromSeconds(value), expected) << value;
    }
}
