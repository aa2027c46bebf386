#include "architecture/presentation/ViewModelRuntime.h"

#include "architecture/logging/Logger.h"
#include "architecture/presentation/PresentationDependencies.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "architecture/runtime/Cancellation.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Architecture {

namespace {

Task<void> doNothing() { co_return; }

TaskHandle<void> completedTask() { return spawn(doNothing(), &mainExecutor()); }

void decrementFloored(std::int64_t& counter) noexcept { counter = std::max<std::int64_t>(counter - 1, 0); }

} // namespace

ViewModelRuntimeBase::ViewModelRuntimeBase(std::string ownerDescription) : ownerDescription_(std::move(ownerDescription))
{
}

ViewModelRuntimeBase::~ViewModelRuntimeBase()
{
    tailTask_.cancel();
    for (auto& [token, task] : actionTasks_) {
        task.cancel();
    }
    for (auto& [id, tasks] : effects_) {
        for (auto& [token, task] : tasks) {
            task.cancel();
        }
    }
}

TaskHandle<void> ViewModelRuntimeBase::enqueue(Operation operation)
{
    if (isShutdown_) {
        return completedTask();
    }
    TaskHandle<void> previous = tailTask_;
    const std::uint64_t token = ++lastToken_;
    const bool willQueue = inflightActionCount_ >= 1;

    if (willQueue) {
        const ActionPipelineConfiguration configuration = presentation::currentActionPipelineConfiguration();
        if (configuration.maxPendingActions && *configuration.maxPendingActions >= 1
            && queuedActionCount_ >= *configuration.maxPendingActions) {
            ++droppedActionCount_;
            presentation::currentLogger()->error(
                "action_pipeline_overflow",
                {.category = "view_model",
                 .metadata = {{"owner", LogMetadataValue::public_(ownerDescription_)},
                              {"policy", LogMetadataValue::public_("drop_newest")},
                              {"dropped_count", LogMetadataValue::public_(std::to_string(droppedActionCount_))}}});
            return completedTask();
        }
    }

    ++(willQueue ? queuedActionCount_ : runningActionCount_);
    ++inflightActionCount_;

    TaskHandle<void> task =
        spawn(runAction(weak_from_this(), std::move(previous), token, willQueue, std::move(operation)), &mainExecutor());
    actionTasks_.emplace(token, task);
    tailTask_ = task;
    return task;
}

Task<void> ViewModelRuntimeBase::runAction(std::weak_ptr<ViewModelRuntimeBase> runtime, TaskHandle<void> previous,
                                           std::uint64_t token, bool wasQueued, Operation operation)
{
    bool cancelled = isCurrentTaskCancelled();
    if (!cancelled && previous.valid()) {
        // Waiting is not cut short by cancellation: the actions behind this one must not
        // overtake the one before it.
        co_await previous.value();
        previous = {};
        cancelled = isCurrentTaskCancelled();
    }
    if (cancelled) {
        if (auto strong = runtime.lock()) {
            strong->actionDidCancelBeforeStarting(wasQueued, token);
        }
        co_return;
    }
    if (auto strong = runtime.lock()) {
        strong->actionDidStart(wasQueued);
    }
    try {
        co_await operation();
    } catch (...) {
        // Operations report their own failures; one that escapes must not stop the queue.
    }
    if (auto strong = runtime.lock()) {
        strong->actionDidFinish(token);
    }
}

void ViewModelRuntimeBase::actionDidStart(bool wasQueued)
{
    if (wasQueued) {
        decrementFloored(queuedActionCount_);
        ++runningActionCount_;
    }
}

void ViewModelRuntimeBase::actionDidFinish(std::uint64_t token)
{
    decrementFloored(runningActionCount_);
    decrementFloored(inflightActionCount_);
    actionTasks_.erase(token);
}

void ViewModelRuntimeBase::actionDidCancelBeforeStarting(bool wasQueued, std::uint64_t token)
{
    decrementFloored(wasQueued ? queuedActionCount_ : runningActionCount_);
    decrementFloored(inflightActionCount_);
    actionTasks_.erase(token);
}

void ViewModelRuntimeBase::installEffect(const TaskHandle<void>& task, const ViewModelEffectID& id, std::uint64_t token,
                                         bool cancelInFlight)
{
    if (isShutdown_) {
        ++cancelledEffectCount_;
        task.cancel();
        return;
    }
    if (cancelInFlight) {
        cancelEffect(id);
    }
    effects_[id].insert_or_assign(token, task);
    peakActiveEffectCount_ = std::max(peakActiveEffectCount_, registeredEffectCount());
}

void ViewModelRuntimeBase::cancelEffect(const ViewModelEffectID& id)
{
    auto found = effects_.find(id);
    if (found == effects_.end()) {
        return;
    }
    auto tasks = std::move(found->second);
    effects_.erase(found);
    cancelledEffectCount_ += tasks.size();
    for (auto& [token, task] : tasks) {
        task.cancel();
    }
}

void ViewModelRuntimeBase::effectDidFinish(const ViewModelEffectID& id, std::uint64_t token)
{
    auto found = effects_.find(id);
    if (found == effects_.end()) {
        return;
    }
    found->second.erase(token);
    if (found->second.empty()) {
        effects_.erase(found);
    }
}

void ViewModelRuntimeBase::cancelAllEffects()
{
    auto effects = std::move(effects_);
    effects_.clear();
    std::vector<TaskHandle<void>> tasks;
    for (auto& [id, byToken] : effects) {
        for (auto& [token, task] : byToken) {
            tasks.push_back(task);
        }
    }
    cancelledEffectCount_ += tasks.size();
    for (const TaskHandle<void>& task : tasks) {
        task.cancel();
    }
}

Task<bool> ViewModelRuntimeBase::claimThrottleWindow(ViewModelEffectID id, Duration interval, std::shared_ptr<Clock> clock)
{
    auto self = shared_from_this();
    const Date now = co_await clock->now();
    if (isShutdown_) {
        co_return false;
    }
    if (auto found = throttleStarts_.find(id); found != throttleStarts_.end() && now - found->second < interval) {
        co_return false;
    }
    throttleStarts_.insert_or_assign(std::move(id), now);
    co_return true;
}

void ViewModelRuntimeBase::shutdown()
{
    if (isShutdown_) {
        return;
    }
    isShutdown_ = true;
    clearParentActionHandler();
    actionObserver_.reset();
    auto actionTasks = std::move(actionTasks_);
    actionTasks_.clear();
    tailTask_ = {};
    for (auto& [token, task] : actionTasks) {
        task.cancel();
    }
    cancelAllEffects();
    throttleStarts_.clear();
}

std::int64_t ViewModelRuntimeBase::registeredEffectCount() const
{
    std::int64_t count = 0;
    for (const auto& [id, tasks] : effects_) {
        count += static_cast<std::int64_t>(tasks.size());
    }
    return count;
}

ViewModelRuntimeSnapshot ViewModelRuntimeBase::snapshot() const
{
    return ViewModelRuntimeSnapshot{
        .inflightActionCount = inflightActionCount_,
        .queuedActionCount = queuedActionCount_,
        .runningActionCount = runningActionCount_,
        .droppedActionCount = droppedActionCount_,
        .activeEffectCount = registeredEffectCount(),
        .peakActiveEffectCount = peakActiveEffectCount_,
        .cancelledEffectCount = cancelledEffectCount_,
    };
}

} // namespace Architecture
