/*
 * Passes each event through a fixed list of sinks; an exception from one keeps it from those after
 * it.
 */
#include "architecture/telemetry/TelemetrySink.h"

namespace Architecture {

CompositeTelemetrySink::CompositeTelemetrySink(std::vector<std::shared_ptr<TelemetrySink>> sinks)
    : sinks_(std::move(sinks)) {}

void CompositeTelemetrySink::submit(const TelemetryEvent& event) {
    for (const auto& sink : sinks_) {
        sink->submit(event);
    }
}

} // namespace Architecture
