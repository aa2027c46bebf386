#pragma once

#include "architecture/core/SingleFlight.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Vantrel {

/// Coalesces the refreshes of one browse screen model: a refresh asked for while one runs
/// joins it instead of starting another, and a refresh nobody waits for any more is
/// cancelled. The refresh runs on the main executor and holds its screen model weakly: once
/// the model is gone it does nothing.
///
/// A call joins a run only while that run still waits for answers. A run counts as ended once
/// its refresh has returned on the main executor, although the flight hears of it a pool hop and
/// an actor turn later; a call made from then on, or from the run's own work (an observer of what
/// it applies), that is handed that run's outcome asks again.
class BrowseRefreshFlight {
public:
    BrowseRefreshFlight();

    /// Runs `refresh` (made by the model, over itself) or joins the run in progress, and
    /// returns when that run has ended. A waiter cancelled meanwhile returns at once; the
    /// flight's own errors are ignored. Called on the main executor.
    Architecture::Task<void> run(std::weak_ptr<Architecture::ViewModelObject> owner,
                                 std::function<Architecture::Task<void>()> refresh);

    /// Whether a refresh is asked for or running. A run whose refresh has returned counts as
    /// ended although the flight still holds it until its waiters are handed its outcome.
    Architecture::Task<bool> isRunning();

private:
    enum class RefreshOperation { refresh };
    /// A run's outcome is its number; 0 when the model was gone and nothing ran.
    using Flight = Architecture::SingleFlight<RefreshOperation, std::uint64_t>;

    std::shared_ptr<Flight> flight_;
    // Main executor only. Runs started, the highest number of a run whose refresh returned,
    // and the highest number the flight has handed to a waiter.
    std::uint64_t runsStarted_ = 0;
    std::uint64_t lastEndedRun_ = 0;
    std::uint64_t lastHandedOut_ = 0;
};

} // namespace Vantrel
