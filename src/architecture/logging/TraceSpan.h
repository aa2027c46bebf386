#pragma once

#include "architecture/logging/LogRecord.h"
#include "architecture/logging/Logger.h"

#include <boost/uuid/uuid.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Architecture {

enum class TraceSpanOutcome { success, failure, cancelled };

/// Marks one operation in the structured log: making it writes a "span_started" record,
/// the first finish writes one "span_finished" record with its outcome. Both carry the
/// span's trace context and its name under "span_name". It measures no time: records are
/// stamped by whatever writes them.
///
/// Shared by reference (`std::shared_ptr`) and safe to finish from several threads: exactly
/// one finish wins. A span destroyed while still open finishes as cancelled.
class TraceSpan {
public:
    TraceSpan(LogTraceContext context, std::string name, std::optional<std::string> subsystem, std::string category,
              LogMetadata metadata, std::shared_ptr<Logger> logger);
    /// A root span: trace and span identifier both `id`, no parent.
    TraceSpan(const boost::uuids::uuid& id, std::string name, std::optional<std::string> subsystem,
              std::string category, LogMetadata metadata, std::shared_ptr<Logger> logger);
    ~TraceSpan();
    TraceSpan(const TraceSpan&) = delete;
    TraceSpan& operator=(const TraceSpan&) = delete;

    const LogTraceContext& context() const { return context_; }
    const std::string& name() const { return name_; }
    const boost::uuids::uuid& id() const { return context_.spanID; }

    /// Records the outcome and writes the finish record (at error level for a failure, debug
    /// otherwise) if the span is still open; does nothing otherwise.
    void finish(TraceSpanOutcome outcome);
    void cancel() { finish(TraceSpanOutcome::cancelled); }
    /// The recorded outcome; none while the span is open.
    std::optional<TraceSpanOutcome> outcome() const;

private:
    LogFields fields(std::optional<TraceSpanOutcome> outcome) const;

    const LogTraceContext context_;
    const std::string name_;
    const std::shared_ptr<Logger> logger_;
    const std::optional<std::string> subsystem_;
    const std::string category_;
    const LogMetadata metadata_;
    mutable std::mutex lock_;
    std::optional<TraceSpanOutcome> terminalOutcome_;
};

} // namespace Architecture
