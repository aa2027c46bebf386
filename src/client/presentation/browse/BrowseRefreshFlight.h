#pragma once

#include "architecture/core/SingleFlight.h"
#include "architecture/presentation/ViewModel.h"
#include "architecture/runtime/Task.h"

#include <functional>
#include <memory>

namespace Vantrel {

/// Coalesces the refreshes of one browse screen model: a refresh asked for while one runs
/// joins it instead of starting another, and a refresh nobody waits for any more is
/// cancelled. The refresh runs on the main executor and holds its screen model weakly: once
/// the model is gone it does nothing.
class BrowseRefreshFlight {
public:
    BrowseRefreshFlight();

    /// Runs `refresh` (made by the model, over itself) or joins the run in progress, and
    /// returns when that run has ended. A waiter cancelled meanwhile returns at once; the
    /// flight's own errors are ignored.
    Architecture::Task<void> run(std::weak_ptr<Architecture::ViewModelObject> owner,
                                 std::function<Architecture::Task<void>()> refresh);

    Architecture::Task<bool> isRunning();

private:
    enum class RefreshOperation { refresh };
    std::shared_ptr<Architecture::SingleFlight<RefreshOperation, bool>> flight_;
};

} // namespace Vantrel
