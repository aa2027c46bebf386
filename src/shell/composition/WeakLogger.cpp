/*
 * Passes log calls on through a weak pointer. Each call locks it into a local shared pointer, so
 * the target cannot be destroyed halfway through, and does nothing when the lock fails.
 */
#include "shell/composition/WeakLogger.h"

namespace Vantrel {

namespace {

// Takes the pointer by value so that the coroutine frame keeps the logger alive while the flush is
// suspended.
Architecture::Task<void> flushHeld(std::shared_ptr<Architecture::Logger> logger)
{
    if (logger) {
        co_await logger->flush();
    }
}

} // namespace

bool WeakLogger::isEnabled(Architecture::LogLevel level) const
{
    const auto target = target_.lock();
    return target && target->isEnabled(level);
}

void WeakLogger::log(Architecture::Deferred<Architecture::LogRecord> record)
{
    if (const auto target = target_.lock()) {
        target->log(std::move(record));
    }
}

void WeakLogger::info(Architecture::LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    if (const auto target = target_.lock()) {
        target->info(std::move(message), file, function, line);
    }
}

void WeakLogger::error(Architecture::LogMessage message, const char* file, const char* function, std::uint64_t line)
{
    if (const auto target = target_.lock()) {
        target->error(std::move(message), file, function, line);
    }
}

Architecture::Task<void> WeakLogger::flush()
{
    // Locked when flush is called, not when the task is awaited.
    return flushHeld(target_.lock());
}

} // namespace Vantrel
