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
/// thread; the rest get a ticket and go onto a bounded stream that one worker task drains in
/// order: it stamps each record with the clock's time, formats the console line and hands it
/// to the sink. A caller pays for building the record, one short locked increment and one
/// push; it never blocks: when 512 records are already waiting, new ones are dropped.
///
/// Copies share the worker. When the last copy goes away the stream is closed, and the
/// worker still writes the records already queued before it ends.
class ConsoleLogger final : public Logger {
public:
    /// Receives one finished line (without a line break), from the worker only, one line at a
    /// time.
    using Sink = std::function<void(const std::string& line)>;

    /// Writes the line and one line feed to standard output, in a single write.
    static void writeToStandardOutput(const std::string& line);

    ConsoleLogger(std::shared_ptr<Clock> clock, LogLevel minimumLevel, bool revealPrivateMetadata,
                  Sink sink = writeToStandardOutput);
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
    /// function.
    static std::string render(const LogRecord& record, std::chrono::system_clock::time_point timestamp,
                              bool revealPrivateMetadata);
    /// ISO 8601 in UTC with milliseconds: "2024-05-01T12:30:45.123Z", whatever the process's
    /// time zone.
    static std::string timestamp(std::chrono::system_clock::time_point time);
    /// The last non-empty "/"-separated component of a path; the whole text when there is none.
    static std::string_view fileName(std::string_view path);

    struct Worker;
    struct TicketCounter;

private:
    void accept(LogRecord record);
    void acceptMessage(LogLevel level, LogMessage message, const char* file, const char* function,
                       std::uint64_t line);

    std::shared_ptr<Worker> worker_;
    std::shared_ptr<TicketCounter> ticketCounter_;
    LogLevel minimumLevel_;
};

} // namespace Architecture
