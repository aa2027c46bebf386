#pragma once

#include "architecture/logging/Logger.h"

#include <memory>

namespace Vantrel {

/// Forwards to a logger while something else keeps it alive, and drops lines afterwards.
///
/// The network diagnostics relay gets the reporting logger through one of these. Held strongly,
/// the reporting logger would close a cycle: error reporter → its network client → the relay
/// (the client's network logger) → reporting logger → error reporter, and a composition dropped
/// without being retired would never be freed. The composition's container holds the reporting
/// logger for as long as the composition lives.
class WeakLogger final : public Architecture::Logger {
public:
    explicit WeakLogger(const std::shared_ptr<Architecture::Logger>& target) : target_(target) {}

    using Logger::error;
    using Logger::info;
    using Logger::log;

    bool isEnabled(Architecture::LogLevel level) const override;
    void log(Architecture::Deferred<Architecture::LogRecord> record) override;
    void info(Architecture::LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    void error(Architecture::LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    Architecture::Task<void> flush() override;

private:
    std::weak_ptr<Architecture::Logger> target_;
};

} // namespace Vantrel
