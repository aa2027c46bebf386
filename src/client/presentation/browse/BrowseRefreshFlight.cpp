#include "client/presentation/browse/BrowseRefreshFlight.h"

#include "architecture/runtime/Executor.h"

#include <utility>

namespace Vantrel {

using Architecture::Task;

BrowseRefreshFlight::BrowseRefreshFlight()
    : flight_(Architecture::SingleFlight<RefreshOperation, bool>::make(
          Architecture::SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters))
{
}

Task<void> BrowseRefreshFlight::run(std::weak_ptr<Architecture::ViewModelObject> owner, std::function<Task<void>()> refresh)
{
    auto operation = [owner = std::move(owner), refresh = std::move(refresh)]() -> Task<bool> {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        const std::shared_ptr<Architecture::ViewModelObject> model = owner.lock();
        if (!model) {
            co_return false;
        }
        co_await refresh();
        co_return true;
    };
    try {
        co_await flight_->value(RefreshOperation::refresh, std::move(operation));
    } catch (...) {
        // A cancelled waiter, or the refresh cancelled once nobody waited: nothing to report.
    }
}

Task<bool> BrowseRefreshFlight::isRunning()
{
    co_return co_await flight_->isRunning(RefreshOperation::refresh);
}

} // namespace Vantrel
