/*
 * Checks the race between a server status check and a three-second timeout: which side wins, what
 * the caller gets, and that the loser is cancelled. Both sides sleep on one manual clock, so time
 * moves only when a test advances it. The usual order is to start the race, wait until both sides
 * are asleep, advance the clock or cancel, and then run the loop until the caller finishes. A side
 * may notice its cancellation after the caller has finished, so the flags are waited for, not read
 * at once.
 */
#include "client/app/StartupStatusCheck.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace Vantrel;
using namespace Architecture;
using namespace std::chrono_literals;

namespace {

/// What the check and the timer saw. Shared with their tasks, which may still be ending after
/// the call returned (it does not wait for them).
struct Probe {
    ManualClock clock;
    std::atomic<int> checksStarted{0};
    std::atomic<int> timersStarted{0};
    // Set only when the sleep ends in a CancellationError, so false can also mean that the side
    // finished normally, never started or is still waiting.
    std::atomic<bool> checkCancelled{false};
    std::atomic<bool> timerCancelled{false};
};

// Taking the shared pointer by value keeps the probe, and the clock in it, alive in the coroutine
// frame until the sleep has ended. The member pointer selects which of the two flags records a
// cancellation.
Task<void> wait(std::shared_ptr<Probe> probe, Duration duration, std::atomic<bool> Probe::*cancelled)
{
    try {
        co_await probe->clock.sleep(duration);
    } catch (const CancellationError&) {
        ((*probe).*cancelled).store(true);
        // Rethrown so that the task ends as cancelled; swallowing it would look like a sleep that
        // ran to its end.
        throw;
    }
}

Task<void> fail(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Never reached, but it makes the function a coroutine. The exception then goes to the task's
    // promise instead of leaving the call itself.
    co_return;
}

/// A check and a timer that wait on a manual clock, and the caller's run loop.
struct Race {
    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
    // Bound to the clock inside the probe, so probe has to be declared, and thus initialised,
    // before it.
    ManualClock& clock = probe->clock;
    RunLoop loop;

    StartupStatusCheck::Sleep timer() const
    {
        // The closure holds its own share of the probe and nothing of the Race, so it can outlive
        // the Race. The timeout it is given comes from the code under test.
        return [probe = probe](std::chrono::nanoseconds timeout) {
            ++probe->timersStarted;
            return wait(probe, timeout, &Probe::timerCancelled);
        };
    }
    StartupStatusCheck::Check checkTaking(Duration duration) const
    {
        return [probe = probe, duration] {
            ++probe->checksStarted;
            return wait(probe, duration, &Probe::checkCancelled);
        };
    }
    TaskHandle<void> start(StartupStatusCheck::Sleep sleep, StartupStatusCheck::Check check)
    {
        // The three-second limit is fixed here, and the durations in the tests are chosen around
        // it: 1s is in time, 5s is too late.
        return spawnDetached(StartupStatusCheck::perform(3s, std::move(sleep), std::move(check)), &loop);
    }
    /// Runs the caller's loop until `done` holds (bounded).
    bool until(const std::function<bool()>& done) { return loop.runUntil(done, 10s); }
    // Needed before the clock is advanced: a side that hasn't gone to sleep yet would miss the
    // advance and start its wait from the later time.
    bool bothWaiting() { return until([this] { return clock.sleeperCount() == 2; }); }
};

} // namespace

TEST(StartupStatusCheckTest, ACheckThatFinishesInTimeWinsAndStopsTheTimer)
{
    Race race;
    const auto caller = race.start(race.timer(), race.checkTaking(1s));
    ASSERT_TRUE(race.bothWaiting());

    // The check is due at 1s while the timer still has 2s to go, so the timer can end only by
    // being cancelled.
    race.clock.advance(1s);
    ASSERT_TRUE(race.until([&] { return caller.isFinished(); }));
    EXPECT_NO_THROW(runUntilComplete(race.loop, caller.value()));
    EXPECT_TRUE(race.until([&] { return race.probe->timerCancelled.load(); }));
    EXPECT_FALSE(race.probe->checkCancelled);
}

TEST(StartupStatusCheckTest, ASlowCheckTimesOutAndIsCancelled)
{
    Race race;
    const auto caller = race.start(race.timer(), race.checkTaking(5s));
    ASSERT_TRUE(race.bothWaiting());

    race.clock.advance(2999ms);
    // Lets all ready work run, so that a timeout firing too early would show in the next check.
    race.loop.runUntilIdle();
    EXPECT_FALSE(caller.isFinished());

    // 2999ms and 1ms make exactly the 3s limit, while the 5s check still has 2s left.
    race.clock.advance(1ms);
    ASSERT_TRUE(race.until([&] { return caller.isFinished(); }));
    EXPECT_THROW(runUntilComplete(race.loop, caller.value()), StartupStatusCheckError);
    EXPECT_TRUE(race.until([&] { return race.probe->checkCancelled.load(); }));
}

TEST(StartupStatusCheckTest, AnImmediateFailureIsThrownAsItIs)
{
    Race race;
    // Kept as exception pointers so that the closures can raise the same error and the test can
    // see that it arrives unwrapped, not turned into a timeout.
    const auto checkError = std::make_exception_ptr(AppError::network("server down"));
    const auto sleepError = std::make_exception_ptr(AppError::unknown("no clock"));
    struct Case {
        const char* name;
        StartupStatusCheck::Sleep sleep;
        StartupStatusCheck::Check check;
        std::string expected;
    };
    const Case cases[] = {
        {"the check fails at once", race.timer(), [checkError] { return fail(checkError); }, "Network error: server down"},
        {"the sleep fails at once", [sleepError](std::chrono::nanoseconds) { return fail(sleepError); }, race.checkTaking(5s),
         "no clock"},
    };
    // Both rows use the same Race. The wait at the end of each round makes sure that no sleeper
    // from the first is left on the clock for the second.
    for (const Case& c : cases) {
        const auto caller = race.start(c.sleep, c.check);
        try {
            runUntilComplete(race.loop, caller.value());
            // Returning normally is a failure too; without this line such a row would pass
            // unnoticed.
            ADD_FAILURE() << c.name << ": returned";
        } catch (const AppError& error) {
            EXPECT_EQ(error.description(), c.expected) << c.name;
        }
        // The other side is cancelled, not left waiting on the clock.
        EXPECT_TRUE(race.until([&] { return race.clock.sleeperCount() == 0; })) << c.name;
    }
}

TEST(StartupStatusCheckTest, CancellingTheCallerEndsTheWaitAtOnce)
{
    Race race;
    const auto caller = race.start(race.timer(), race.checkTaking(5s));
    ASSERT_TRUE(race.bothWaiting());

    // The clock is never advanced in this test, so only the cancellation can end either sleep.
    caller.cancel();
    ASSERT_TRUE(race.until([&] { return caller.isFinished(); }));
    EXPECT_THROW(runUntilComplete(race.loop, caller.value()), CancellationError);
    EXPECT_TRUE(race.until([&] { return race.probe->checkCancelled && race.probe->timerCancelled; }));
    EXPECT_EQ(race.clock.currentDate(), Date{}); // no time had to pass
}

TEST(StartupStatusCheckTest, AnAlreadyCancelledCallerStartsNothing)
{
    Race race;
    const auto caller = race.start(race.timer(), race.checkTaking(1s));
    // Cancelled before the loop has been run, unlike the test above, which first waits for both
    // sides. Neither closure may then be called, hence the zero counts.
    caller.cancel();
    EXPECT_THROW(runUntilComplete(race.loop, caller.value()), CancellationError);
    EXPECT_EQ(race.probe->checksStarted, 0);
    EXPECT_EQ(race.probe->timersStarted, 0);
}
