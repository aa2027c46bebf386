#pragma once

#include "architecture/runtime/Task.h"
#include "shell/model/MacContentRoute.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace Vantrel {

/// What the application model needs of a library window's model. The window model attaches
/// itself to the application model when it is made and detaches itself when it closes; the
/// application model holds it weakly. Main thread only.
class MacWindowModeling {
public:
    virtual ~MacWindowModeling() = default;

    /// Fixed for the window's life.
    virtual boost::uuids::uuid id() const = 0;
    /// Set by `close()`; never cleared.
    virtual bool isClosed() const = 0;
    /// The window shows saved downloads only.
    virtual bool isOffline() const = 0;
    /// Brings the window forward; empty when the window has none.
    virtual std::function<void()> focusHandler() const = 0;

    /// The account or server changed: a window that is not closed cancels its running effects
    /// and clears its screen.
    virtual void applicationDidChange() = 0;
    /// Closes the window model (it then detaches itself); nothing when already closed.
    virtual void close() = 0;

    // Actions handed to the window's action pipeline; each returns at once unless awaited.
    /// Opens a route in the current destination; a generation that no longer matches the
    /// application's drops it.
    virtual void submitOpen(MacContentRoute route, std::optional<std::uint64_t> generation) = 0;
    /// Reloads the window's screens.
    virtual void submitRefresh() = 0;
    /// Turns the window to saved downloads only.
    virtual void submitContinueOffline() = 0;
    /// Brings an offline window back online; returns when the action has been handled.
    virtual Architecture::Task<void> submitReturnOnline() = 0;
};

} // namespace Vantrel
