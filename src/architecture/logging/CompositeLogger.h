#pragma once

#include "architecture/logging/Logger.h"

#include <memory>
#include <vector>

namespace Architecture {

/// Hands every call on to a fixed list of loggers, in list order, on the caller's thread.
/// Messages and records are built once, however many loggers receive them.
class CompositeLogger final : public Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    explicit CompositeLogger(std::vector<std::shared_ptr<Logger>> loggers);

    const std::vector<std::shared_ptr<Logger>>& loggers() const noexcept { return loggers_; }

    /// True at the first logger enabled for the level; false when none is.
    bool isEnabled(LogLevel level) const override;
    /// Builds the record once (even with no logger), then passes it to each enabled logger.
    void log(Deferred<LogRecord> record) override;
    void info(LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    void error(LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    /// Flushes the loggers one after another, each finishing before the next starts.
    Task<void> flush() override;

private:
    void forward(LogLevel level, LogMessage message, const char* file, const char* function, std::uint64_t line);

    const std::vector<std::shared_ptr<Logger>> loggers_;
};

} // namespace Architecture
