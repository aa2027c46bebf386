#pragma once

#include "architecture/logging/Logger.h"
#include "client/reporting/ErrorReporting.h"

#include <boost/uuid/uuid.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

/// The application's logger: it passes every call on to a base logger (the console logger)
/// and turns each record of level error or fault into a client error report for the error
/// reporter. Code that merely logs a failure at error level thereby reports it.
///
/// - A record the base logger is disabled for is neither written nor reported.
/// - The line is always written before the report is submitted.
/// - No report for a blank message or a cancellation text (the classifier's rule).
/// - A report carries the message, the source location, the operation id bound in
///   `ClientErrorOperation` (lower case, in the details), the providers' version, platform and
///   device label, and is submitted for the owner the owner provider names (none: no owner).
///   Subsystem, category, trace context and metadata of a record stay out of it.
///
/// Safe to share between threads. Logging and submission run on the caller's thread and never
/// wait; the providers are called afresh for every report, from any thread. Nothing that goes
/// wrong while reporting reaches the caller.
class ReportingLogger final : public Architecture::Logger {
public:
    using TextProvider = std::function<std::optional<std::string>()>;
    using OwnerProvider = std::function<std::optional<boost::uuids::uuid>()>;

    /// The version of the main bundle as sent everywhere (`AppVersion::telemetryValue()`).
    static std::optional<std::string> defaultAppVersion();

    ReportingLogger(std::shared_ptr<Architecture::Logger> base, std::shared_ptr<ErrorReporting> reporter,
                    TextProvider platformProvider, TextProvider deviceLabelProvider,
                    OwnerProvider ownerUserIDProvider, TextProvider appVersionProvider = &defaultAppVersion);

    using Logger::error;
    using Logger::info;
    using Logger::log;

    /// The base logger's answer.
    bool isEnabled(Architecture::LogLevel level) const override;
    /// Builds the record once, writes it through the base logger, then reports it when its
    /// level is error or fault.
    void log(Architecture::Deferred<Architecture::LogRecord> record) override;
    /// Passed on to the base logger; never reports.
    void info(Architecture::LogMessage message, const char* file, const char* function, std::uint64_t line) override;
    /// Evaluates the message once, writes it through the base logger and reports it.
    void error(Architecture::LogMessage message, const char* file, const char* function,
               std::uint64_t line) override;
    /// Flushes the base logger, then the reporter.
    Architecture::Task<void> flush() override;

private:
    void submitReport(const std::string& message, const char* file, const char* function, std::uint64_t line) const;

    std::shared_ptr<Architecture::Logger> base_;
    std::shared_ptr<ErrorReporting> reporter_;
    TextProvider platformProvider_;
    TextProvider deviceLabelProvider_;
    OwnerProvider ownerUserIDProvider_;
    TextProvider appVersionProvider_;
};

} // namespace Vantrel
