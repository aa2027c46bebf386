#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/Observable.h"
#include "client/config/APIConfiguration.h"

#include <functional>
#include <optional>

namespace Vantrel {

/// Where the server reachability check stands.
enum class MacConnectionCheckState { idle, checking, available, unavailable };

/// What the application model needs of the server reachability check. Main thread only.
class MacConnectionChecking {
public:
    virtual ~MacConnectionChecking() = default;

    virtual MacConnectionCheckState state() const = 0;
    /// True while a check runs.
    virtual bool isChecking() const = 0;
    /// Cancels a running check and starts a new one for the configuration. With
    /// `preservingAvailableState`, a check that follows a successful one keeps showing
    /// `available` while it runs; otherwise the state becomes `checking`.
    virtual void check(const APIConfiguration& configuration, bool preservingAvailableState) = 0;
    /// Cancels the running check and goes back to `idle`.
    virtual void cancel() = 0;
    /// When the last outcome landed; none before the first and after `cancel`.
    virtual std::optional<Architecture::Date> completedAt() const { return std::nullopt; }
    /// Calls `changed` after each change of the state, `isChecking` or `completedAt`.
    [[nodiscard]] virtual Architecture::Subscription observe(std::function<void()> changed)
    {
        (void)changed;
        return {};
    }
};

} // namespace Vantrel
