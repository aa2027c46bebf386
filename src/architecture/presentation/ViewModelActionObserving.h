#pragma once

#include "architecture/telemetry/TelemetryEvent.h"
#include "architecture/telemetry/TelemetryMetadataValue.h"

#include <optional>
#include <string>
#include <utility>

namespace Architecture {

/// The privacy-safe record of one screen-model action as it begins to be processed.
class ViewModelActionObservation {
public:
    /// `typedTarget` wins when given; otherwise a `target` text becomes a public text target.
    /// The stored `target` is always the text form of the stored `typedTarget`.
    ViewModelActionObservation(std::string viewModelName, std::string actionName, std::optional<std::string> target,
                               std::optional<TelemetryMetadataValue> typedTarget, TelemetryMetadata metadata,
                               TelemetryActionOrigin origin)
        : viewModelName_(std::move(viewModelName)), actionName_(std::move(actionName)),
          typedTarget_(typedTarget ? std::move(typedTarget)
                       : target    ? std::optional(TelemetryMetadataValue::publicText(std::move(*target)))
                                   : std::nullopt),
          target_(typedTarget_ ? typedTarget_->stringValue() : std::nullopt), metadata_(std::move(metadata)),
          origin_(origin)
    {
    }

    const std::string& viewModelName() const noexcept { return viewModelName_; }
    const std::string& actionName() const noexcept { return actionName_; }
    const std::optional<std::string>& target() const noexcept { return target_; }
    const std::optional<TelemetryMetadataValue>& typedTarget() const noexcept { return typedTarget_; }
    const TelemetryMetadata& metadata() const noexcept { return metadata_; }
    TelemetryActionOrigin origin() const noexcept { return origin_; }

    bool operator==(const ViewModelActionObservation&) const = default;

private:
    std::string viewModelName_;
    std::string actionName_;
    // Declared before `target_`: the target text is derived from it in the constructor.
    std::optional<TelemetryMetadataValue> typedTarget_;
    std::optional<std::string> target_;
    TelemetryMetadata metadata_;
    TelemetryActionOrigin origin_;
};

/// Receives one observation per processed screen-model action, synchronously on the main
/// thread; it must not block.
class ViewModelActionObserving {
public:
    virtual ~ViewModelActionObserving() = default;
    virtual void submit(const ViewModelActionObservation& observation) = 0;
};

class NoopViewModelActionObserver final : public ViewModelActionObserving {
public:
    NoopViewModelActionObserver() = default;
    void submit(const ViewModelActionObservation&) override {}
};

} // namespace Architecture
