/*
 * Default behaviour for loggers: the level entry point checks the level and wraps its arguments in
 * a deferred record, and the default `log` builds that record and passes its text to `info` or
 * `error`.
 */
#include "architecture/logging/Logger.h"

namespace Architecture {

bool Logger::isEnabled(LogLevel) const
{
    return true;
}

void Logger::log(Deferred<LogRecord> deferred)
{
    LogRecord record = deferred();
    if (!isEnabled(record.level)) {
        return;
    }
    // Refers to the local `record`, so it must be called before this method returns.
    auto text = [&] { return record.renderedMessage(false); };
    if (record.level >= LogLevel::error) {
        error(text, record.source.file, record.source.function, record.source.line);
    } else {
        info(text, record.source.file, record.source.function, record.source.line);
    }
}

Task<void> Logger::flush()
{
    co_return;
}

void Logger::log(LogLevel level, LogMessage message, LogFields fields, LogSource source)
{
    if (!isEnabled(level)) {
        return;
    }
    // Building moves the fields out, so a second call would yield a record without them.
    log([&] {
        return LogRecord{
            .level = level,
            .message = message(),
            .subsystem = std::move(fields.subsystem),
            .category = std::move(fields.category),
            .traceContext = std::move(fields.traceContext),
            .metadata = std::move(fields.metadata),
            .source = source,
        };
    });
}

} // namespace Architecture
