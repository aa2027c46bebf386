#pragma once

#include "architecture/presentation/ViewModelActionObserving.h"
#include "client/telemetry/SessionTelemetryReporting.h"

#include <memory>
#include <string_view>

namespace Vantrel {

/// Turns every action a screen model receives into a telemetry action: automatic actions (from a
/// side effect, from the application itself, or with a name such as "load", "loadNextPage" or
/// "…Appeared") get "system_" in front; the screen is the screen model's name; the sign-in screen
/// model's actions, except "disappear", wait for the identity that sign-in produces; a live TV
/// visibility observation without a target is dropped.
///
/// The screen name is what the screen model reports as its own name ("HomeViewModel",
/// "AuthViewModel", "LiveTVViewModel"…): C++ has no type names to read, so each screen model
/// must give the name its telemetry is known by.
class SessionTelemetryActionObserver final : public Architecture::ViewModelActionObserving {
public:
    explicit SessionTelemetryActionObserver(std::shared_ptr<SessionTelemetryReporting> reporter)
        : reporter_(std::move(reporter))
    {
    }

    void submit(const Architecture::ViewModelActionObservation& observation) override;

    const std::shared_ptr<SessionTelemetryReporting>& reporter() const noexcept { return reporter_; }

    /// Whether an action of this name happens without the user asking for it.
    static bool isAutomaticAction(std::string_view actionName);

private:
    std::shared_ptr<SessionTelemetryReporting> reporter_;
};

} // namespace Vantrel
