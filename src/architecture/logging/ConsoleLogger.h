#pragma once

#include "architecture/logging/Logger.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Architecture {

class Clock;

/// The logger that writes. Records below the minimum level are dropped on the caller's
/// thread; the rest get a ticket and join a bounded queue that one drain at a time empties in
/// order: it stamps each record with the clock's time, formats the console line and hands it
/// to the sink. A caller pays for building the record and one short locked append; it never
/// blocks: when 512 records are already waiting, new ones are dropped.
///
/// Wake-ups are coalesced in time: the first record after an idle period schedules the drain
/// `coalescingWindow` later, and every record that arrives meanwhile goes with it, so a burst
/// of lines costs one wake of a pool thread instead of one per line. A warning, error or fault
/// record, a queue half full, `flush()`, the last copy going away and the process exiting
/// (`std::exit` or a return from `main`) drain at once. Lines keep the order of their tickets.
///
/// Copies share the queue. When the last copy goes away, the records already queued are still
/// written.
class ConsoleLogger final : public Logger {
public:
    /// Receives one finished line (without a line break), from the worker only, one line at a
    /// time.
    using Sink = std::function<void(const std::string& line)>;

    /// Writes the line and one line feed to standard output, in a single write.
    static void writeToStandardOutput(const std::string& line);

    /// Writes what every console logger of the process still holds, waiting at most one second
    /// in all. The process's exit does this by itself; a process that ends with `std::_Exit`,
    /// which runs no exit handler, calls it first.
    static void drainBeforeExit();

    /// How long the first record after an idle period waits for others to share its drain.
    static constexpr std::chrono::milliseconds coalescingWindow{8};

    ConsoleLogger(std::shared_ptr<Clock> clock, LogLevel minimumLevel, bool revealPrivateMetadata,
                  Sink sink = writeToStandardOutput);
    /// The same with another window (tests use a long one to show what drains at once).
    ConsoleLogger(std::shared_ptr<Clock> clock, LogLevel minimumLevel, bool revealPrivateMetadata, Sink sink,
                  std::chrono::nanoseconds window);
    /// Minimum level info, private values hidden.
    explicit ConsoleLogger(std::shared_ptr<Clock> clock, Sink sink = writeToStandardOutput);
    /// The system clock, minimum level info, private values hidden.
    explicit ConsoleLogger(Sink sink = writeToStandardOutput);

    using Logger::error;
    using Logger::info;
    using Logger::log;

    LogLevel minimumLevel() const noexcept { return minimumLevel_; }

    bool isEnabled(LogLevel level) const override { return level >= minimumLevel_; }
    void log(Deferred<LogRecord> record) override;
    void info(LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    void error(LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    /// Returns once every record that any copy of this logger accepted before the call has
    /// been written or dropped.
    Task<void> flush() override;

    /// The console line of a record: level symbol, " [", the UTC time stamp, "] [", the level
    /// label, "] ", the rendered message, " -- ", the file name, ":", the line and " " and the
    /// function; control characters in any part are escaped (`escapeConsoleControls`).
    static std::string render(const LogRecord& record, std::chrono::system_clock::time_point timestamp,
                              bool revealPrivateMetadata);
    /// ISO 8601 in UTC with milliseconds: "2024-05-01T12:30:45.123Z", whatever the process's
    /// time zone.
    static std::string timestamp(std::chrono::system_clock::time_point time);
    /// The last non-empty "/"-separated component of a path; the whole text when there is none.
    static std::string_view fileName(std::string_view path);

    struct Worker;

private:
    void acceptMessage(LogLevel level, LogMessage message, const char* file, const char* function,
                       std::uint64_t line);

    std::shared_ptr<Worker> worker_;
    LogLevel minimumLevel_;
};

} // namespace Architecture
