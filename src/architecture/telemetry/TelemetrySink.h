#pragma once

#include "architecture/telemetry/TelemetryEvent.h"

#include <memory>
#include <vector>

namespace Architecture {

/// Receives finished telemetry events, synchronously on the submitting thread.
class TelemetrySink {
public:
    virtual ~TelemetrySink() = default;
    virtual void submit(const TelemetryEvent& event) = 0;
};

class NoopTelemetrySink final : public TelemetrySink {
public:
    void submit(const TelemetryEvent&) override {}
};

/// Hands each event to every sink in list order, on the submitting thread. A sink that is
/// not safe to call from several threads must guard itself.
class CompositeTelemetrySink final : public TelemetrySink {
public:
    explicit CompositeTelemetrySink(std::vector<std::shared_ptr<TelemetrySink>> sinks);
    void submit(const TelemetryEvent& event) override;

private:
    const std::vector<std::shared_ptr<TelemetrySink>> sinks_;
};

} // namespace Architecture
