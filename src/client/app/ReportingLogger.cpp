/*
 * Wraps a base logger so that a record written at error level or above also becomes a client error
 * report. The base logger's level check gates everything, then the line is written, then the
 * report is built from the message, the source location and the providers' answers and handed to
 * the reporter. Only the reporting half is shielded from exceptions; what the base logger throws
 * still reaches the caller.
 */
#include "client/app/ReportingLogger.h"

#include "client/config/AppVersion.h"
#include "client/reporting/ClientErrorClassifier.h"

#include <chrono>

namespace Vantrel {

using Architecture::LogLevel;

std::optional<std::string> ReportingLogger::defaultAppVersion()
{
    return AppVersion::telemetryValue();
}

ReportingLogger::ReportingLogger(std::shared_ptr<Architecture::Logger> base, std::shared_ptr<ErrorReporting> reporter,
                                 TextProvider platformProvider, TextProvider deviceLabelProvider,
                                 OwnerProvider ownerUserIDProvider, TextProvider appVersionProvider)
    : base_(std::move(base)), reporter_(std::move(reporter)), platformProvider_(std::move(platformProvider)),
      deviceLabelProvider_(std::move(deviceLabelProvider)), ownerUserIDProvider_(std::move(ownerUserIDProvider)),
      appVersionProvider_(std::move(appVersionProvider))
{
}

bool ReportingLogger::isEnabled(LogLevel level) const
{
    return base_->isEnabled(level);
}

// The level is part of the record, so the record has to be built before it can be checked; a
// disabled record still costs its construction.
void ReportingLogger::log(Architecture::Deferred<Architecture::LogRecord> record)
{
    Architecture::LogRecord built = record();
    if (!base_->isEnabled(built.level)) {
        return;
    }
    // Relies on the order of `LogLevel`: an info record compares below error and is only written,
    // while error and what ranks above it go on to the report.
    if (built.level < LogLevel::error) {
        base_->log([&] { return std::move(built); });
        return;
    }
    // Copied before the write, because the lambda below moves the record away and `built` can't be
    // read afterwards.
    const std::string message = built.message;
    const Architecture::LogSource source = built.source;
    base_->log([&] { return std::move(built); });
    submitReport(message, source.file, source.function, source.line);
}

void ReportingLogger::info(Architecture::LogMessage message, const char* file, const char* function,
                           std::uint64_t line)
{
    if (base_->isEnabled(LogLevel::info)) {
        base_->info(message, file, function, line);
    }
}

void ReportingLogger::error(Architecture::LogMessage message, const char* file, const char* function,
                            std::uint64_t line)
{
    if (!base_->isEnabled(LogLevel::error)) {
        return;
    }
    // Evaluated here once and kept, so the written line and the report carry the same text even if
    // the deferred message would give another answer a second time.
    const std::string text = message();
    base_->error([&] { return text; }, file, function, line);
    submitReport(text, file, function, line);
}

Architecture::Task<void> ReportingLogger::flush()
{
    co_await base_->flush();
    co_await reporter_->flush();
}

void ReportingLogger::submitReport(const std::string& message, const char* file, const char* function,
                                   std::uint64_t line) const
{
    // An empty provider counts as no value. Calling it would throw, and the handler below would
    // then drop the whole report instead of one field. Null file or function pointers become empty
    // text for the same reason of keeping the report.
    try {
        // The providers in a fixed order: owner, version, platform, device label.
        std::optional<boost::uuids::uuid> owner = ownerUserIDProvider_ ? ownerUserIDProvider_() : std::nullopt;
        std::optional<std::string> version = appVersionProvider_ ? appVersionProvider_() : std::nullopt;
        std::optional<std::string> platform = platformProvider_ ? platformProvider_() : std::nullopt;
        std::optional<std::string> deviceLabel = deviceLabelProvider_ ? deviceLabelProvider_() : std::nullopt;
        // The classifier also sanitizes: the report leaves it redacted and cut to its limits.
        std::optional<ClientErrorReport> report = ClientErrorClassifier::makeReport(
            message, file ? file : "", function ? function : "", line, std::move(version), std::move(platform),
            std::move(deviceLabel), ClientErrorOperation::currentID(), std::chrono::system_clock::now());
        // The classifier may decline, for instance for a cancellation text, and then nothing is
        // submitted. The owner travels beside the report, not inside it.
        if (report) {
            reporter_->submit(std::move(*report), owner);
        }
    } catch (...) {
        // Reporting never fails the caller's logging call.
    }
}

} // namespace Vantrel
