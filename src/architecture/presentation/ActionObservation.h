#pragma once

#include "architecture/presentation/ActionNaming.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "architecture/telemetry/TelemetrySink.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Architecture {

/// The name reported for a screen-model type: its `telemetryScreenIdentifier` when it declares
/// one, else its `typeName` (the type's own name as declared, without qualification).
template <class ViewModelType>
std::string viewModelTelemetryName()
{
    if constexpr (requires { std::string_view(ViewModelType::telemetryScreenIdentifier); }) {
        return std::string(std::string_view(ViewModelType::telemetryScreenIdentifier));
    } else {
        return std::string(std::string_view(ViewModelType::typeName));
    }
}

/// The privacy-safe observation of `action` handled by a screen model of `ViewModelType`: the
/// action's own telemetry description when it gives one, otherwise a name that never holds
/// any part of its payload.
template <class ViewModelType, class Action>
ViewModelActionObservation makeActionObservation(const Action& action, TelemetryActionOrigin origin)
{
    std::optional<ActionTelemetryDescription> description;
    if constexpr (requires { { action.telemetryDescription() } -> std::convertible_to<std::optional<ActionTelemetryDescription>>; }) {
        description = action.telemetryDescription();
    }
    if (description) {
        return ViewModelActionObservation(viewModelTelemetryName<ViewModelType>(), description->identifier, std::nullopt,
                                          description->target, description->metadata, origin);
    }
    return ViewModelActionObservation(viewModelTelemetryName<ViewModelType>(), privacySafeCompatibilityActionName(action),
                                      std::nullopt, std::nullopt, {}, origin);
}

/// Forwards every observation to a telemetry sink as an action event, unchanged (the typed
/// target, not its text form).
class TelemetryViewModelActionObserver final : public ViewModelActionObserving {
public:
    explicit TelemetryViewModelActionObserver(std::shared_ptr<TelemetrySink> sink) : sink_(std::move(sink)) {}

    void submit(const ViewModelActionObservation& observation) override
    {
        sink_->submit(TelemetryEvent::action(ActionTelemetry{
            .screenIdentifier = observation.viewModelName(),
            .actionIdentifier = observation.actionName(),
            .target = observation.typedTarget(),
            .metadata = observation.metadata(),
            .origin = observation.origin(),
        }));
    }

private:
    std::shared_ptr<TelemetrySink> sink_;
};

} // namespace Architecture
