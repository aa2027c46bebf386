#include "architecture/logging/ConsoleLogger.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/ConsoleText.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace Architecture {

namespace {

// Records not yet taken by the drain; beyond this, new records are dropped rather than
// making callers wait or memory grow while the sink is slow.
constexpr std::size_t queueCapacity = 512;
// A queue this deep drains at once rather than at the end of its window, so that a burst of
// lines is written while it comes instead of being dropped at the bound.
constexpr std::size_t drainAtOnceDepth = queueCapacity / 2;

struct LogPayload {
    std::uint64_t ticket;
    LogRecord record;
};

/// Which tickets have been dealt with (written, or dropped because the queue was full), and
/// the flushes waiting for a ticket. Tickets can complete out of order: a dropped record is
/// marked at once by its caller while older ones are still queued.
class WorkerState {
public:
    void markProcessed(std::uint64_t ticket)
    {
        std::vector<Continuation<void>> ready;
        {
            std::lock_guard lock(mutex_);
            if (ticket == contiguousProcessedTicket_ + 1) {
                contiguousProcessedTicket_ = ticket;
                while (pendingOutOfOrderTickets_.erase(contiguousProcessedTicket_ + 1) > 0) {
                    ++contiguousProcessedTicket_;
                }
            } else if (ticket > contiguousProcessedTicket_ + 1) {
                pendingOutOfOrderTickets_.insert(ticket);
            }
            auto it = waiters_.begin();
            while (it != waiters_.end() && it->first <= contiguousProcessedTicket_) {
                for (auto& waiter : it->second) {
                    ready.push_back(std::move(waiter));
                }
                it = waiters_.erase(it);
            }
        }
        // Resuming only schedules the waiting flush on its own executor.
        for (const auto& waiter : ready) {
            waiter.resume();
        }
    }

    bool hasProcessed(std::uint64_t target)
    {
        std::lock_guard lock(mutex_);
        return contiguousProcessedTicket_ >= target;
    }

    /// Registers the waiter under the same lock that `markProcessed` takes, so the step that
    /// releases it cannot be missed.
    Task<void> waitUntilProcessed(std::uint64_t target)
    {
        co_await withContinuation<void>([this, target](Continuation<void> continuation) {
            {
                std::lock_guard lock(mutex_);
                if (contiguousProcessedTicket_ < target) {
                    waiters_[target].push_back(std::move(continuation));
                    return;
                }
            }
            continuation.resume();
        });
    }

private:
    std::mutex mutex_;
    std::uint64_t contiguousProcessedTicket_ = 0;
    std::set<std::uint64_t> pendingOutOfOrderTickets_;
    std::map<std::uint64_t, std::vector<Continuation<void>>> waiters_;
};

/// The queue between the callers and the drain, and when the drain runs.
///
/// Invariants (all under `mutex_`):
/// - `schedule_` is `idle` only while no drain is running or due, and then `queue_` is empty;
///   so a record that finds it idle is the first after an idle period and sets up the drain.
/// - `timed`: a timer (`timer_`) will start the drain when it fires; a record, flush or close
///   that needs the drain at once cancels it first, and starts the drain only if the cancel
///   won (otherwise the firing timer starts it).
/// - `started`: exactly one drain task runs (or is queued to run); it takes the queue in
///   batches and returns the schedule to `idle` only when it finds the queue empty. So at most
///   one drain calls the sink at a time, and batches are written in ticket order.
/// - Tickets are issued under the same lock as the append, so queue order is ticket order.
class LineQueue : public std::enable_shared_from_this<LineQueue> {
public:
    LineQueue(std::shared_ptr<Clock> clock, bool revealPrivateMetadata, ConsoleLogger::Sink sink,
              std::chrono::nanoseconds window)
        : clock_(std::move(clock)), revealPrivateMetadata_(revealPrivateMetadata), sink_(std::move(sink)),
          window_(window)
    {
    }

    void accept(LogRecord record)
    {
        bool urgent = record.level >= LogLevel::warning;
        std::uint64_t ticket = 0;
        bool enqueued = false;
        bool start = false;
        {
            std::lock_guard lock(mutex_);
            ticket = ++lastTicket_;
            if (!closed_ && queue_.size() < queueCapacity) {
                queue_.push_back(LogPayload{ticket, std::move(record)});
                enqueued = true;
                urgent = urgent || queue_.size() >= drainAtOnceDepth;
                if (schedule_ == Schedule::idle && !urgent) {
                    schedule_ = Schedule::timed;
                    timer_ = detail::scheduleTimer(ContinuousClock::now() + window_,
                                                   [self = shared_from_this()] { self->timerFired(); });
                } else if (urgent) {
                    start = startNowLocked();
                }
            }
        }
        if (!enqueued) {
            // Full or closed: the record is lost, but it still counts as dealt with for flush.
            state_.markProcessed(ticket);
        }
        if (start) {
            startDrain();
        }
    }

    /// The last ticket issued; the drain is started now if it was waiting for its window.
    std::uint64_t drainNow()
    {
        bool start = false;
        std::uint64_t target = 0;
        {
            std::lock_guard lock(mutex_);
            target = lastTicket_;
            start = startNowLocked();
        }
        if (start) {
            startDrain();
        }
        return target;
    }

    /// No record comes after this; what is queued is written at once.
    void close()
    {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        drainNow();
    }

    WorkerState& state() { return state_; }

private:
    enum class Schedule { idle, timed, started };

    /// Under `mutex_`: true when the caller must start the drain.
    bool startNowLocked()
    {
        if (schedule_ == Schedule::idle && !queue_.empty()) {
            schedule_ = Schedule::started;
            return true;
        }
        if (schedule_ == Schedule::timed && detail::cancelTimer(timer_)) {
            schedule_ = Schedule::started;
            return true;
        }
        return false;
    }

    void timerFired()
    {
        {
            std::lock_guard lock(mutex_);
            if (schedule_ != Schedule::timed) {
                return;
            }
            schedule_ = Schedule::started;
        }
        startDrain();
    }

    void startDrain()
    {
        // Detached: the drain must not inherit (and keep alive) the task-locals of whoever
        // logged the line that started it.
        spawnDetached(drain(shared_from_this()), &globalExecutor());
    }

    /// Writes batches until the queue is empty. It holds the queue, so it finishes what is
    /// queued after the last logger copy is gone.
    static Task<void> drain(std::shared_ptr<LineQueue> self)
    {
        std::vector<LogPayload> batch;
        while (true) {
            batch.clear();
            {
                std::lock_guard lock(self->mutex_);
                if (self->queue_.empty()) {
                    self->schedule_ = Schedule::idle;
                    break;
                }
                batch.swap(self->queue_);
            }
            for (const LogPayload& payload : batch) {
                try {
                    const Date now = co_await self->clock_->now();
                    self->sink_(ConsoleLogger::render(payload.record, now, self->revealPrivateMetadata_));
                } catch (...) {
                    // A failing clock or sink costs this line, never the drain or a waiting flush.
                }
                self->state_.markProcessed(payload.ticket);
            }
        }
    }

    const std::shared_ptr<Clock> clock_;
    const bool revealPrivateMetadata_;
    const ConsoleLogger::Sink sink_;
    const std::chrono::nanoseconds window_;
    WorkerState state_;

    std::mutex mutex_;
    std::uint64_t lastTicket_ = 0; // the last ticket issued; the first is 1
    std::vector<LogPayload> queue_;
    Schedule schedule_ = Schedule::idle;
    std::uint64_t timer_ = 0;
    bool closed_ = false;
};

Task<void> signalWhenProcessed(std::shared_ptr<LineQueue> queue, std::uint64_t target,
                               std::shared_ptr<std::promise<void>> done)
{
    co_await queue->state().waitUntilProcessed(target);
    done->set_value();
}

/// Every line queue still alive, so that the process's exit writes what they hold: lines in
/// their window would otherwise be lost by an exit that comes within it.
class ExitDrain {
public:
    static void add(const std::shared_ptr<LineQueue>& queue)
    {
        ExitDrain& registry = instance();
        std::lock_guard lock(registry.mutex_);
        std::erase_if(registry.queues_, [](const std::weak_ptr<LineQueue>& held) { return held.expired(); });
        registry.queues_.push_back(queue);
    }

    static void drainAll()
    {
        std::vector<std::shared_ptr<LineQueue>> live;
        {
            ExitDrain& registry = instance();
            std::lock_guard lock(registry.mutex_);
            for (const auto& held : registry.queues_) {
                if (auto queue = held.lock()) {
                    live.push_back(std::move(queue));
                }
            }
        }
        const auto deadline = std::chrono::steady_clock::now() + exitDrainLimit;
        for (const auto& queue : live) {
            const std::uint64_t target = queue->drainNow();
            if (queue->state().hasProcessed(target)) {
                continue;
            }
            auto done = std::make_shared<std::promise<void>>();
            std::future<void> written = done->get_future();
            spawnDetached(signalWhenProcessed(queue, target, std::move(done)), &globalExecutor());
            if (written.wait_until(deadline) != std::future_status::ready) {
                return;
            }
        }
    }

private:
    // A sink that never returns must not hold the exit up for long.
    static constexpr std::chrono::seconds exitDrainLimit{1};

    static ExitDrain& instance()
    {
        // Never destroyed: the exit handler and pool threads may use it while the process ends.
        static ExitDrain* registry = [] {
            auto* made = new ExitDrain();
            std::atexit(drainAll);
            return made;
        }();
        return *registry;
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<LineQueue>> queues_;
};

} // namespace

struct ConsoleLogger::Worker {
    explicit Worker(std::shared_ptr<LineQueue> made) : queue(std::move(made)) {}
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    const std::shared_ptr<LineQueue> queue;

    // The last copy is gone: what is queued is written at once, then the queue goes with its
    // drain. Nothing is cancelled: cancelling would drop the queued records unwritten.
    ~Worker() { queue->close(); }
};

void ConsoleLogger::drainBeforeExit() { ExitDrain::drainAll(); }

void ConsoleLogger::writeToStandardOutput(const std::string& line)
{
    std::string out;
    out.reserve(line.size() + 1);
    out += line;
    out += '\n';
    // One write per line, so lines of separate loggers never interleave inside a line.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

ConsoleLogger::ConsoleLogger(std::shared_ptr<Clock> clock, LogLevel minimumLevel, bool revealPrivateMetadata,
                             Sink sink)
    : ConsoleLogger(std::move(clock), minimumLevel, revealPrivateMetadata, std::move(sink), coalescingWindow)
{
}

ConsoleLogger::ConsoleLogger(std::shared_ptr<Clock> clock, LogLevel minimumLevel, bool revealPrivateMetadata,
                             Sink sink, std::chrono::nanoseconds window)
    : worker_(std::make_shared<Worker>(
          std::make_shared<LineQueue>(std::move(clock), revealPrivateMetadata, std::move(sink), window))),
      minimumLevel_(minimumLevel)
{
    ExitDrain::add(worker_->queue);
}

ConsoleLogger::ConsoleLogger(std::shared_ptr<Clock> clock, Sink sink)
    : ConsoleLogger(std::move(clock), LogLevel::info, false, std::move(sink))
{
}

ConsoleLogger::ConsoleLogger(Sink sink) : ConsoleLogger(std::make_shared<SystemClock>(), std::move(sink)) {}

void ConsoleLogger::log(Deferred<LogRecord> deferred)
{
    LogRecord record = deferred();
    if (record.level < minimumLevel_) {
        return;
    }
    worker_->queue->accept(std::move(record));
}

void ConsoleLogger::acceptMessage(LogLevel level, LogMessage message, const char* file, const char* function,
                                  std::uint64_t line)
{
    if (level < minimumLevel_) {
        return;
    }
    LogRecord record;
    record.level = level;
    record.message = message();
    record.source = LogSource(file, function, line);
    worker_->queue->accept(std::move(record));
}

void ConsoleLogger::info(LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    acceptMessage(LogLevel::info, message, file, function, line);
}

void ConsoleLogger::error(LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    acceptMessage(LogLevel::error, message, file, function, line);
}

Task<void> ConsoleLogger::flush()
{
    const std::shared_ptr<LineQueue> queue = worker_->queue;
    const std::uint64_t target = queue->drainNow();
    if (queue->state().hasProcessed(target)) {
        co_return;
    }
    co_await queue->state().waitUntilProcessed(target);
}

std::string ConsoleLogger::timestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto milliseconds = floor<std::chrono::milliseconds>(time);
    const auto day = floor<days>(milliseconds);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::milliseconds> clock{milliseconds - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return text;
}

std::string_view ConsoleLogger::fileName(std::string_view path)
{
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') {
        --end;
    }
    if (end == 0) {
        return path;
    }
    const std::size_t slash = path.rfind('/', end - 1);
    const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

std::string ConsoleLogger::render(const LogRecord& record, std::chrono::system_clock::time_point time,
                                  bool revealPrivateMetadata)
{
    std::string line;
    line.reserve(128);
    line += symbol(record.level);
    line += " [";
    line += timestamp(time);
    line += "] [";
    line += label(record.level);
    line += "] ";
    line += record.renderedMessage(revealPrivateMetadata);
    line += " -- ";
    line += fileName(record.source.file);
    line += ':';
    line += std::to_string(record.source.line);
    line += ' ';
    line += record.source.function;
    // Whatever a part holds (a query, a server's reason), the line stays one line and never
    // reaches the terminal as a control sequence.
    escapeConsoleControlsInPlace(line);
    return line;
}

} // namespace Architecture
