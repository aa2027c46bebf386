#pragma once

#include <functional>
#include <string>

namespace VantrelNetwork {

/// A message handed over unevaluated: the logger calls it only if it writes the line, from
/// any thread, and may keep it to call later.
using LogMessage = std::function<std::string()>;

/// The HTTP library's own logger. Implementations accept calls from any thread.
class Logger {
public:
    virtual ~Logger() = default;
    /// An ordinary line.
    virtual void log(LogMessage message) const = 0;
    /// A line about a failure.
    virtual void logError(LogMessage message) const = 0;
};

/// Writes "ℹ️ <message>" and "❗️ <message>" lines to standard output, each line whole.
class ConsoleLogger final : public Logger {
public:
    void log(LogMessage message) const override;
    void logError(LogMessage message) const override;
};

/// Drops every line without building it.
class NullLogger final : public Logger {
public:
    void log(LogMessage) const override {}
    void logError(LogMessage) const override {}
};

} // namespace VantrelNetwork
