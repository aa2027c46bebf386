#include "client/presentation/browse/BrowseRefreshFlight.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskLocal.h"

#include <algorithm>
#include <utility>

namespace Vantrel {

using Architecture::Task;

namespace {

/// The run whose refresh runs the current code, directly or through a task it started: an
/// observer of a value the refresh applies runs inside it, and so does an action sent from there.
struct RunInProgress {
    const void* flight = nullptr;
    std::uint64_t number = 0;
};

const Architecture::TaskLocal<RunInProgress> runInProgress{RunInProgress{}};

} // namespace

BrowseRefreshFlight::BrowseRefreshFlight()
    : flight_(Flight::make(Architecture::SingleFlightWaiterCancellationPolicy::cancelOperationWhenNoWaiters))
{
}

Task<void> BrowseRefreshFlight::run(std::weak_ptr<Architecture::ViewModelObject> owner, std::function<Task<void>()> refresh)
{
    // A run that ended before this call asks may still be in the flight when the call gets
    // there; a run this call was made from has applied what the call could wait for. Joining
    // either is no answer.
    const std::uint64_t endedBeforeAsking = lastEndedRun_;
    const RunInProgress within = runInProgress.get();
    auto operation = [this, owner, refresh]() -> Task<std::uint64_t> {
        co_await Architecture::hopTo(Architecture::mainExecutor());
        const std::shared_ptr<Architecture::ViewModelObject> model = owner.lock();
        if (!model) {
            co_return 0; // the model, and this flight with it, may be gone
        }
        // A cancelled run may still be finishing here when the next one starts: numbers only grow.
        const std::uint64_t number = ++runsStarted_;
        co_await runInProgress.withValue(RunInProgress{this, number}, refresh());
        lastEndedRun_ = std::max(lastEndedRun_, number);
        co_return number;
    };
    std::uint64_t number = 0;
    try {
        number = co_await flight_->value(RefreshOperation::refresh, std::move(operation));
    } catch (...) {
        // A cancelled waiter, or the refresh cancelled once nobody waited: nothing to report.
        co_return;
    }
    // Back on the main executor, as every caller is.
    lastHandedOut_ = std::max(lastHandedOut_, number);
    if (number != 0 && (number <= endedBeforeAsking || (within.flight == this && within.number == number))) {
        // The flight let go of that run before handing its outcome out, so asking again starts
        // a run or joins a later one.
        co_await run(std::move(owner), std::move(refresh));
    }
}

Task<bool> BrowseRefreshFlight::isRunning()
{
    if (!co_await flight_->isRunning(RefreshOperation::refresh)) {
        co_return false;
    }
    // Back on the main executor. The flight holds either a run whose refresh has not returned
    // (or not started), or one that ended and whose outcome is on its way to the waiters; a
    // call made meanwhile joins that ended run, so no later run can be waiting behind it.
    if (runsStarted_ > lastEndedRun_) {
        co_return true;
    }
    co_return lastEndedRun_ <= lastHandedOut_;
}

} // namespace Vantrel
