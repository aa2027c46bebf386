/*
 * Suspends a task until an instant on the boot-time clock, or until it is cancelled. Each sleep
 * with a finite deadline hands a callback to one background thread, which keeps pending timers
 * sorted by deadline, waits in poll for the first and runs those that have come due. That thread
 * and its callers share the timer maps under one mutex. Whether a timer is still in the maps
 * decides who resumes the sleeper, the deadline or the cancellation.
 */
#include "architecture/runtime/Sleep.h"

#include "architecture/runtime/Continuation.h"

#include <map>
#include <unordered_map>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace Architecture {

ContinuousClock::time_point ContinuousClock::now() noexcept
{
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

namespace {

/// One thread that fires deadlines on the continuous clock: a timerfd on CLOCK_BOOTTIME armed
/// for the earliest deadline, and an eventfd to re-arm when an earlier one arrives.
class TimerService {
public:
    TimerService()
    {
        timerFd_ = timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // The loop uses both descriptors, so they are created before its thread starts.
        std::thread([this] { loop(); }).detach();
    }

    std::uint64_t schedule(ContinuousClock::time_point deadline, std::function<void()> fire)
    {
        bool earliest = false;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            id = ++lastId_;
            auto it = timers_.emplace(Key{deadline, id}, std::move(fire)).first;
            deadlines_.emplace(id, deadline);
            earliest = it == timers_.begin();
        }
        // A later deadline needs no wake, since the thread is already due to look again sooner.
        // The eventfd keeps its count, so a write that lands before poll begins still makes poll
        // return at once.
        if (earliest) {
            std::uint64_t one = 1;
            [[maybe_unused]] auto written = write(wakeFd_, &one, sizeof one);
        }
        return id;
    }

    // For a scheduled id not cancelled before, false means the loop has already taken the callback
    // out, so it has run or is about to.
    bool cancel(std::uint64_t id)
    {
        std::lock_guard lock(mutex_);
        auto found = deadlines_.find(id);
        if (found == deadlines_.end()) {
            return false;
        }
        timers_.erase(Key{found->second, id});
        deadlines_.erase(found);
        return true;
    }

private:
    struct Key {
        ContinuousClock::time_point deadline;
        std::uint64_t id;
        // The id breaks ties, so timers with equal deadlines keep separate entries and fire in the
        // order they were scheduled.
        bool operator<(const Key& other) const
        {
            return deadline != other.deadline ? deadline < other.deadline : id < other.id;
        }
    };

    void loop()
    {
        while (true) {
            std::vector<std::function<void()>> due;
            {
                std::lock_guard lock(mutex_);
                const auto now = ContinuousClock::now();
                while (!timers_.empty() && timers_.begin()->first.deadline <= now) {
                    due.push_back(std::move(timers_.begin()->second));
                    deadlines_.erase(timers_.begin()->first.id);
                    timers_.erase(timers_.begin());
                }
                // An all-zero it_value disarms the timerfd, which suits an empty map; a deadline
                // of exactly zero is therefore raised to 1 ns. A deadline of 2'500'000'000 ns
                // gives tv_sec 2 and tv_nsec 500'000'000.
                itimerspec spec{};
                if (!timers_.empty()) {
                    const auto ns = timers_.begin()->first.deadline.time_since_epoch().count();
                    spec.it_value.tv_sec = ns / 1'000'000'000;
                    spec.it_value.tv_nsec = ns % 1'000'000'000;
                    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) {
                        spec.it_value.tv_nsec = 1;
                    }
                }
                timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr);
            }
            // Callbacks run with the mutex released, so one may schedule or cancel a timer without
            // deadlock.
            for (auto& fire : due) {
                fire();
            }
            if (!due.empty()) {
                continue;
            }
            pollfd fds[2] = {{timerFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            poll(fds, 2, -1);
            std::uint64_t drained = 0;
            // Either descriptor may have ended the poll; both are non-blocking, so reading the
            // idle one returns at once. Undrained, the eventfd would stay readable and the loop
            // would spin.
            [[maybe_unused]] auto r1 = read(timerFd_, &drained, sizeof drained);
            [[maybe_unused]] auto r2 = read(wakeFd_, &drained, sizeof drained);
        }
    }

    std::mutex mutex_;
    std::map<Key, std::function<void()>> timers_;
    std::unordered_map<std::uint64_t, ContinuousClock::time_point> deadlines_;
    std::uint64_t lastId_ = 0;
    int timerFd_ = -1;
    int wakeFd_ = -1;
};

TimerService& timers()
{
    static TimerService* service = new TimerService(); // never destroyed
    return *service;
}

} // namespace

namespace detail {
std::uint64_t scheduleTimer(ContinuousClock::time_point deadline, std::function<void()> fire)
{
    return timers().schedule(deadline, std::move(fire));
}
bool cancelTimer(std::uint64_t id) { return timers().cancel(id); }
} // namespace detail

Task<void> sleepUntil(ContinuousClock::time_point deadline)
{
    checkCancellation();
    CancellationHandlerScope onCancel;
    co_await withContinuation<void>([&](Continuation<void> continuation) {
        if (deadline == ContinuousClock::time_point::max()) {
            onCancel.install([continuation] { continuation.resumeThrowing(CancellationError()); });
            return;
        }
        const std::uint64_t timer = detail::scheduleTimer(deadline, [continuation] { continuation.resume(); });
        onCancel.install([timer, continuation] {
            // Removing the timer first ensures that its callback cannot also resume the
            // continuation.
            if (detail::cancelTimer(timer)) {
                continuation.resumeThrowing(CancellationError());
            }
        });
    });
}

Task<void> sleepFor(std::chrono::nanoseconds duration)
{
    co_await sleepUntil(saturatingAdd(ContinuousClock::now(), duration));
}

} // namespace Architecture
