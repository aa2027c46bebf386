/*
 * Writes a start and a finish record around one operation through a shared logger. Construction
 * logs the start; `finish`, `cancel` and the destructor all go through one outcome guarded by the
 * lock, so the first of them decides what is logged. The other members are const and are read
 * without the lock.
 */
#include "architecture/logging/TraceSpan.h"

namespace Architecture {
namespace {

const char* label(TraceSpanOutcome outcome) {
    switch (outcome) {
    case TraceSpanOutcome::success: return "success";
    case TraceSpanOutcome::failure: return "failure";
    case TraceSpanOutcome::cancelled: return "cancelled";
    }
    return "";
}

} // namespace

TraceSpan::TraceSpan(LogTraceContext context, std::string name, std::optional<std::string> subsystem,
                     std::string category, LogMetadata metadata, std::shared_ptr<Logger> logger)
    : context_(std::move(context)),
      name_(std::move(name)),
      logger_(std::move(logger)),
      subsystem_(std::move(subsystem)),
      category_(std::move(category)),
      metadata_(std::move(metadata)) {
    // Needs the members already set, since `fields` reads them. If the logger throws here,
    // construction fails and the destructor does not run.
    logger_->debug("span_started", fields(std::nullopt));
}

TraceSpan::TraceSpan(const boost::uuids::uuid& id, std::string name, std::optional<std::string> subsystem,
                     std::string category, LogMetadata metadata, std::shared_ptr<Logger> logger)
    : TraceSpan(LogTraceContext{id, id, std::nullopt}, std::move(name), std::move(subsystem), std::move(category),
                std::move(metadata), std::move(logger)) {}

TraceSpan::~TraceSpan() {
    try {
        cancel();
    } catch (...) {
        // A logger that throws must not take the process down from a destructor.
    }
}

void TraceSpan::finish(TraceSpanOutcome outcome) {
    {
        // Check and store share one lock, so of two racing calls the second returns early. After
        // finish(success), the destructor's cancel therefore logs nothing. The outcome stays
        // recorded even if the logger then throws.
        std::lock_guard guard(lock_);
        if (terminalOutcome_) {
            return;
        }
        terminalOutcome_ = outcome;
    }
    // Logged outside the lock: the logger is caller code.
    const LogLevel level = outcome == TraceSpanOutcome::failure ? LogLevel::error : LogLevel::debug;
    logger_->log(level, "span_finished", fields(outcome));
}

std::optional<TraceSpanOutcome> TraceSpan::outcome() const {
    std::lock_guard guard(lock_);
    return terminalOutcome_;
}

LogFields TraceSpan::fields(std::optional<TraceSpanOutcome> outcome) const {
    // The span's own entries replace caller entries of the same key; the stored metadata
    // never changes.
    LogMetadata metadata = metadata_;
    metadata.insert_or_assign("span_name", LogMetadataValue::public_(name_));
    // The start record passes no outcome, so a caller's own "outcome" entry shows there and is
    // replaced in the finish record.
    if (outcome) {
        metadata.insert_or_assign("outcome", LogMetadataValue::public_(label(*outcome)));
    }
    return LogFields{subsystem_, category_, context_, std::move(metadata)};
}

} // namespace Architecture
