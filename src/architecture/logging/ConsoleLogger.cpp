#include "architecture/logging/ConsoleLogger.h"

#include "architecture/core/Clock.h"
#include "architecture/runtime/AsyncStream.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace Architecture {

namespace {

// Records not yet taken by the worker; beyond this, new records are dropped rather than
// making callers wait or memory grow while the sink is slow.
constexpr std::size_t streamCapacity = 512;

struct LogPayload {
    std::uint64_t ticket;
    LogRecord record;
};

/// Which tickets have been dealt with (written, or dropped by the stream), and the flushes
/// waiting for a ticket. Tickets can complete out of order: a dropped record is marked at
/// once by its caller while older ones are still queued, and two callers may push their
/// payloads in the opposite order of their tickets.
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

using PayloadStream = AsyncStream<LogPayload>;

/// The one consumer of a logger's stream. It holds what it needs, not the worker, so it
/// keeps going after the last logger copy is gone until the stream is drained.
Task<void> processRecords(PayloadStream stream, std::shared_ptr<Clock> clock, bool revealPrivateMetadata,
                          ConsoleLogger::Sink sink, std::shared_ptr<WorkerState> state)
{
    while (std::optional<LogPayload> payload = co_await stream.next()) {
        try {
            const Date now = co_await clock->now();
            sink(ConsoleLogger::render(payload->record, now, revealPrivateMetadata));
        } catch (...) {
            // A failing clock or sink costs this line, never the worker or a waiting flush.
        }
        state->markProcessed(payload->ticket);
    }
}

Task<void> flushUntil(std::shared_ptr<WorkerState> state, std::uint64_t target)
{
    co_await state->waitUntilProcessed(target);
}

} // namespace

struct ConsoleLogger::TicketCounter {
    std::mutex lock;
    std::uint64_t ticket = 0; // the last ticket issued; the first is 1

    std::uint64_t issue()
    {
        std::lock_guard guard(lock);
        return ++ticket;
    }
    std::uint64_t last()
    {
        std::lock_guard guard(lock);
        return ticket;
    }
};

struct ConsoleLogger::Worker {
    std::shared_ptr<WorkerState> state;
    PayloadStream::Continuation continuation;

    // Closing the stream lets the worker write what is queued and then end. It is not
    // cancelled: cancelling would drop the queued records unwritten.
    ~Worker() { continuation.finish(); }
};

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
    : worker_(std::make_shared<Worker>()), ticketCounter_(std::make_shared<TicketCounter>()),
      minimumLevel_(minimumLevel)
{
    auto [stream, continuation] = PayloadStream::make(BufferingPolicy::bufferingOldest(streamCapacity));
    worker_->state = std::make_shared<WorkerState>();
    worker_->continuation = continuation;
    // Detached: the worker must not inherit (and keep alive) the task-locals of whoever
    // happened to create the logger.
    spawnDetached(processRecords(std::move(stream), std::move(clock), revealPrivateMetadata, std::move(sink),
                                 worker_->state),
                  &globalExecutor());
}

ConsoleLogger::ConsoleLogger(std::shared_ptr<Clock> clock, Sink sink)
    : ConsoleLogger(std::move(clock), LogLevel::info, false, std::move(sink))
{
}

ConsoleLogger::ConsoleLogger(Sink sink) : ConsoleLogger(std::make_shared<SystemClock>(), std::move(sink)) {}

void ConsoleLogger::accept(LogRecord record)
{
    const std::uint64_t ticket = ticketCounter_->issue();
    YieldResult<LogPayload> result = worker_->continuation.yield(LogPayload{ticket, std::move(record)});
    if (!result.isEnqueued()) {
        // Full or closed: the record is lost, but it still counts as dealt with for flush.
        worker_->state->markProcessed(ticket);
    }
}

void ConsoleLogger::log(Deferred<LogRecord> deferred)
{
    LogRecord record = deferred();
    if (record.level < minimumLevel_) {
        return;
    }
    accept(std::move(record));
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
    accept(std::move(record));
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
    const std::uint64_t target = ticketCounter_->last();
    if (worker_->state->hasProcessed(target)) {
        co_return;
    }
    co_await flushUntil(worker_->state, target);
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
    return line;
}

} // namespace Architecture
