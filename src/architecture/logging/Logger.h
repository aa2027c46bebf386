#pragma once

#include "architecture/logging/LogLevel.h"
#include "architecture/logging/LogRecord.h"
#include "architecture/runtime/Task.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Architecture {

/// A value that is produced only when someone asks for it: a non-owning reference to a
/// callable (a lambda, usually). Loggers call it at most once, on the calling thread, before
/// the logging call returns, so it never outlives the expression that made it; never store
/// one. `Deferred<std::string>` also takes a string literal, which costs nothing to pass.
template <class T>
class Deferred {
public:
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, Deferred> && std::invocable<F&>
                 && std::convertible_to<std::invoke_result_t<F&>, T>
                 && !std::convertible_to<F, const char*>)
    Deferred(F&& callable) noexcept // NOLINT: implicit on purpose, so callers pass a lambda
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object) -> T { return (*static_cast<std::remove_reference_t<F>*>(object))(); })
    {
    }

    Deferred(const char* literal) noexcept
        requires std::same_as<T, std::string>
        : object_(const_cast<char*>(literal)), call_([](void* object) -> T {
              return T(static_cast<const char*>(object));
          })
    {
    }

    T operator()() const { return call_(object_); }

private:
    void* object_;
    T (*call_)(void*);
};

/// A log message that is built only when a logger keeps it.
using LogMessage = Deferred<std::string>;

/// The optional descriptive fields of a log record, for the level entry points:
/// `logger->info("loaded", {.subsystem = "net", .metadata = {{"id", LogMetadataValue::public_(id)}}})`.
/// (Every member has an initializer so designated initializers may leave any of them out.)
struct LogFields {
    std::optional<std::string> subsystem = std::nullopt;
    std::optional<std::string> category = std::nullopt;
    std::optional<LogTraceContext> traceContext = std::nullopt;
    LogMetadata metadata = {};
};

/// The logging interface of the whole client. One instance is shared by many components and
/// called from any thread at once; every implementation accepts concurrent calls.
///
/// Implementations override `info` and `error` (and usually `isEnabled`, `log` and `flush`).
/// An implementation that overrides `info`, `error` or `log` adds
/// `using Logger::info; using Logger::error; using Logger::log;` so the level entry points
/// stay visible on its own type.
class Logger {
public:
    virtual ~Logger() = default;

    /// Whether records of `level` would be kept. By default, always.
    virtual bool isEnabled(LogLevel level) const;

    /// Takes a deferred record. By default: builds it; drops it when its level is disabled;
    /// otherwise renders its message with private values hidden and hands that text to
    /// `error` (levels error and fault) or `info` (every lower level).
    virtual void log(Deferred<LogRecord> record);

    virtual void info(LogMessage message, const char* file, const char* function, std::uint64_t line) = 0;
    virtual void error(LogMessage message, const char* file, const char* function, std::uint64_t line) = 0;

    /// Returns when every record accepted before the call has been dealt with. By default,
    /// at once.
    virtual Task<void> flush();

    // Level entry points. Each asks `isEnabled` first and, only when it answers yes, builds
    // the record (calling the message then) and passes it to `log`.
    void trace(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::trace, message, std::move(fields), source);
    }
    void debug(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::debug, message, std::move(fields), source);
    }
    void info(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::info, message, std::move(fields), source);
    }
    void notice(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::notice, message, std::move(fields), source);
    }
    void warning(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::warning, message, std::move(fields), source);
    }
    void error(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::error, message, std::move(fields), source);
    }
    void fault(LogMessage message, LogFields fields = {}, LogSource source = std::source_location::current())
    {
        log(LogLevel::fault, message, std::move(fields), source);
    }
    void log(LogLevel level, LogMessage message, LogFields fields = {},
             LogSource source = std::source_location::current());
};

} // namespace Architecture
