#pragma once

#include "architecture/logging/Logger.h"

namespace Architecture {

/// Keeps nothing: enabled for no level, never calls a message or record.
class NoopLogger final : public Logger {
public:
    using Logger::error;
    using Logger::info;
    using Logger::log;

    NoopLogger() = default;

    bool isEnabled(LogLevel) const override { return false; }
    void log(Deferred<LogRecord>) override {}
    void info(LogMessage, const char*, const char*, std::uint64_t) override {}
    void error(LogMessage, const char*, const char*, std::uint64_t) override {}
};

} // namespace Architecture
