/*
 * Fans each logging call out to the listed loggers that are enabled for its level. `info` and
 * `error` share `forward`, which knows the level beforehand and can put off building the text,
 * while `log` has to build its record to learn the level.
 */
#include "architecture/logging/CompositeLogger.h"

namespace Architecture {

CompositeLogger::CompositeLogger(std::vector<std::shared_ptr<Logger>> loggers) : loggers_(std::move(loggers)) {}

bool CompositeLogger::isEnabled(LogLevel level) const
{
    for (const auto& logger : loggers_) {
        if (logger->isEnabled(level)) {
            return true;
        }
    }
    return false;
}

void CompositeLogger::log(Deferred<LogRecord> deferred)
{
    const LogRecord record = deferred();
    for (const auto& logger : loggers_) {
        if (logger->isEnabled(record.level)) {
            logger->log([&] { return record; });
        }
    }
}

void CompositeLogger::info(LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    forward(LogLevel::info, message, file, function, line);
}

void CompositeLogger::error(LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    forward(LogLevel::error, message, file, function, line);
}

void CompositeLogger::forward(LogLevel level, LogMessage message, const char* file, const char* function,
                              std::uint64_t line)
{
    // Plain pointers are enough here, since the constant `loggers_` keeps the loggers alive during
    // the call.
    std::vector<Logger*> enabled;
    for (const auto& logger : loggers_) {
        if (logger->isEnabled(level)) {
            enabled.push_back(logger.get());
        }
    }
    if (enabled.empty()) {
        return;
    }
    // Reached only when some logger wants the level, so a disabled message is never built.
    const std::string text = message();
    for (Logger* logger : enabled) {
        auto same = [&] { return text; };
        // `forward` gets only info and error levels; the caller's own file, function and line are
        // passed on unchanged.
        if (level == LogLevel::error) {
            logger->error(same, file, function, line);
        } else {
            logger->info(same, file, function, line);
        }
    }
}

namespace {
// Takes its own copy of the list so the flush does not depend on the composite staying alive.
Task<void> flushInOrder(std::vector<std::shared_ptr<Logger>> loggers)
{
    for (const auto& logger : loggers) {
        co_await logger->flush();
    }
}
} // namespace

Task<void> CompositeLogger::flush()
{
    // The list is copied during this call, before the returned task is awaited.
    return flushInOrder(loggers_);
}

} // namespace Architecture
