#pragma once

#include "client/app/APIConfiguration.h"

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
};

} // namespace Vantrel
