/*
 * Converts between durations and seconds as doubles, and implements three clocks that differ in
 * how waiting ends. The system clock suspends until a real deadline, while the test clock moves
 * its own date forward and returns. The manual clock parks each sleeper under its wake-up instant
 * until `advance` reaches it or cancellation removes it. Deadlines and moved dates go through
 * `saturatingAdd`, so huge durations don't wrap.
 */
#include "architecture/core/Clock.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Sleep.h"

#include <cmath>
#include <limits>

namespace Architecture {

double coreTimeInterval(Duration duration) noexcept
{
    // The cast truncates toward zero, so both parts share a sign: -1.5 s becomes -1 and -500000000
    // ns, which sum to -1.5.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const auto remainder = duration - seconds;
    return static_cast<double>(seconds.count()) + static_cast<double>(remainder.count()) / 1e9;
}

Duration durationFromSeconds(double seconds) noexcept
{
    if (std::isnan(seconds)) {
        return Duration::zero();
    }
    const double nanoseconds = seconds * 1e9;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Both bounds are tested before `llround`, whose result is unspecified when it doesn't fit;
    // infinities end here too.
    if (nanoseconds >= limit) {
        return Duration::max();
    }
    if (nanoseconds <= -limit) {
        return Duration::min();
    }
    return Duration(static_cast<Duration::rep>(std::llround(nanoseconds)));
}

Task<void> Clock::sleep(double seconds)
{
    co_await sleep(durationFromSeconds(seconds));
}

// MARK: - SystemClock

Task<Date> SystemClock::now()
{
    co_return std::chrono::system_clock::now();
}

Task<void> SystemClock::sleep(Duration duration)
{
    co_await sleepUntil(saturatingAdd(ContinuousClock::now(), duration));
}

// MARK: - TestClock

TestClock::TestClock(Date now, std::function<void(Duration)> onSleep)
    : currentDate_(now), onSleep_(std::move(onSleep))
{
}

Task<Date> TestClock::now()
{
    co_await hopTo(executor_);
    co_return currentDate_;
}

Task<void> TestClock::sleep(Duration duration)
{
    co_await hopTo(executor_);
    // The callback runs on the clock's executor before the date moves.
    if (onSleep_) {
        onSleep_(duration);
    }
    currentDate_ = saturatingAdd(currentDate_, duration);
}

Task<void> TestClock::advance(Duration duration)
{
    co_await hopTo(executor_);
    currentDate_ = saturatingAdd(currentDate_, duration);
}

// MARK: - ManualClock

ManualClock::ManualClock(Date start) : now_(start) {}

Task<Date> ManualClock::now()
{
    co_return currentDate();
}

Date ManualClock::currentDate() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualClock::sleeperCount() const
{
    std::lock_guard lock(mutex_);
    return sleepers_.size();
}

Task<void> ManualClock::sleep(Duration duration)
{
    checkCancellation();
    // Zero and negative durations return without queueing, but an already cancelled task has
    // thrown by now.
    if (duration <= Duration::zero()) {
        co_return;
    }
    CancellationHandlerScope onCancel;
    co_await withContinuation<void>([&](Continuation<void> continuation) {
        std::pair<Date, std::uint64_t> key;
        {
            std::lock_guard lock(mutex_);
            // The sequence number keeps keys distinct when deadlines match: at 10 s, two 5 s
            // sleeps get (15 s, 1) and (15 s, 2).
            key = {saturatingAdd(now_, duration), ++lastSequence_};
            sleepers_.emplace(key, [continuation](bool cancelled) {
                if (cancelled) {
                    continuation.resumeThrowing(CancellationError());
                } else {
                    continuation.resume();
                }
            });
        }
        // Installed once the lock is released, since the handler locks the same mutex.
        onCancel.install([this, key] {
            std::function<void(bool)> wake;
            {
                std::lock_guard lock(mutex_);
                auto found = sleepers_.find(key);
                if (found == sleepers_.end()) {
                    return;
                }
                // Whoever removes the entry under the lock, this handler or `advance`, is the only
                // one to resume the continuation.
                wake = std::move(found->second);
                sleepers_.erase(found);
            }
            wake(true);
        });
    });
}

void ManualClock::advance(Duration duration)
{
    std::vector<std::function<void(bool)>> due;
    {
        std::lock_guard lock(mutex_);
        now_ = saturatingAdd(now_, duration);
        // The last instant is "never": a sleeper that far out waits until it is cancelled.
        while (!sleepers_.empty() && sleepers_.begin()->first.first <= now_ &&
               sleepers_.begin()->first.first != Date::max()) {
            due.push_back(std::move(sleepers_.begin()->second));
            sleepers_.erase(sleepers_.begin());
        }
    }
    // Waking happens outside the lock, so code resumed here can use the clock again.
    for (auto& wake : due) {
        wake(false);
    }
}

} // namespace Architecture
