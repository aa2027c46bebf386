/*
 * Runs submitted operations in strict succession by chaining tasks: an accepted operation gets a
 * token and a task that awaits the task accepted before it. The same token keys the task and the
 * continuation of a submitter that waits, so finishing or cancelling an action settles its
 * counters, its entry and its waiter together. Effect tasks live in a separate registry by
 * identifier and token, and run independently of the action chain. Shutdown closes the intake
 * first, then cancels what is registered and answers the remaining waiters. State is confined to
 * the main thread, which takes the place of locks.
 */
#include "architecture/presentation/ViewModelRuntime.h"

#include "architecture/logging/Logger.h"
#include "architecture/presentation/MainThread.h"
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
    // During destruction the tasks can no longer lock their weak reference to this object, so none
    // of them could answer a waiter later; it has to happen here.
    cancelWaiters();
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
    presentation::requireMainThread(ownerDescription_, "enqueue");
    // A token means that the task has just been stored under it, so the lookup succeeds.
    if (const std::optional<std::uint64_t> token = accept(std::move(operation))) {
        return actionTasks_.at(*token);
    }
    return completedTask();
}

Task<void> ViewModelRuntimeBase::enqueueAndWait(Operation operation)
{
    presentation::requireMainThread(ownerDescription_, "enqueueAndWait");
    const std::optional<std::uint64_t> token = accept(std::move(operation));
    if (!token) {
        co_return;
    }
    // The action task runs on the main executor after this returns, so the waiter is in place
    // before it can be answered. The runtime answers it (normally, or with a cancellation at
    // shutdown and release); nothing here is touched after the wait.
    co_await withContinuation<void>(
        [this, token = *token](Continuation<void> continuation) { waiters_.emplace(token, std::move(continuation)); });
}

std::optional<std::uint64_t> ViewModelRuntimeBase::accept(Operation operation)
{
    if (isShutdown_) {
        return std::nullopt;
    }
    // Taken before the tail is replaced below: this is the task the new action will wait for. On a
    // fresh runtime the handle is invalid and there is nothing to wait for.
    TaskHandle<void> previous = tailTask_;
    // Effects draw from the same counter, and a refused action uses up its number too, so tokens
    // are unique but not consecutive.
    const std::uint64_t token = ++lastToken_;
    const bool willQueue = inflightActionCount_ >= 1;

    if (willQueue) {
        const ActionPipelineConfiguration configuration = presentation::currentActionPipelineConfiguration();
        // With a limit of 2, the first action counts as running, the second and third wait, and a
        // fourth is refused because 2 >= 2. An action that finds nothing in flight skips this
        // check, so even a limit of 0 admits one at a time.
        if (const std::optional<int> limit = configuration.maxPendingActions(); limit && queuedActionCount_ >= *limit) {
            ++droppedActionCount_;
            presentation::currentLogger()->error(
                "action_pipeline_overflow",
                {.category = "view_model",
                 .metadata = {{"owner", LogMetadataValue::public_(ownerDescription_)},
                              {"policy", LogMetadataValue::public_("drop_newest")},
                              {"dropped_count", LogMetadataValue::public_(std::to_string(droppedActionCount_))}}});
            return std::nullopt;
        }
    }

    // Must use the same choice that is passed to the task as `wasQueued`, since that flag decides
    // which counter is lowered again. After two submissions the counts are 1 running, 1 queued, 2
    // in flight.
    ++(willQueue ? queuedActionCount_ : runningActionCount_);
    ++inflightActionCount_;

    TaskHandle<void> task =
        spawn(runAction(weak_from_this(), std::move(previous), token, willQueue, std::move(operation)), &mainExecutor());
    actionTasks_.emplace(token, task);
    tailTask_ = std::move(task);
    return token;
}

// Static, with a weak reference, so that a waiting task does not keep the runtime alive. The
// reference is locked just for the bookkeeping calls and released before the operation is awaited.
Task<void> ViewModelRuntimeBase::runAction(std::weak_ptr<ViewModelRuntimeBase> runtime, TaskHandle<void> previous,
                                           std::uint64_t token, bool wasQueued, Operation operation)
{
    bool cancelled = isCurrentTaskCancelled();
    if (!cancelled && previous.valid()) {
        // Waiting is not cut short by cancellation: the actions behind this one must not
        // overtake the one before it.
        co_await previous.value();
        // Lets go of the finished predecessor so its handle is not held while this operation runs.
        previous = {};
        // Cancellation may have arrived during the wait, so the earlier answer is out of date.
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
    // An action that did not queue was already counted as running on acceptance; counting it here
    // would count it twice.
    if (wasQueued) {
        decrementFloored(queuedActionCount_);
        ++runningActionCount_;
    }
}

void ViewModelRuntimeBase::actionDidFinish(std::uint64_t token)
{
    decrementFloored(runningActionCount_);
    decrementFloored(inflightActionCount_);
    // The counters and the task entry are settled before the waiter is resumed, so the resumed
    // submitter sees this action as gone. After shutdown the entry has already been removed and
    // the erase does nothing.
    actionTasks_.erase(token);
    answerWaiter(token);
}

void ViewModelRuntimeBase::actionDidCancelBeforeStarting(bool wasQueued, std::uint64_t token)
{
    // The action never started, so it is still in the counter chosen on acceptance.
    decrementFloored(wasQueued ? queuedActionCount_ : runningActionCount_);
    decrementFloored(inflightActionCount_);
    actionTasks_.erase(token);
    answerWaiter(token);
}

void ViewModelRuntimeBase::answerWaiter(std::uint64_t token)
{
    if (auto found = waiters_.find(token); found != waiters_.end()) {
        // Moved out and erased before resuming, so the map holds no used continuation if the
        // resumed code comes back to this runtime.
        Continuation<void> continuation = std::move(found->second);
        waiters_.erase(found);
        continuation.resume();
    }
}

void ViewModelRuntimeBase::cancelWaiters()
{
    // The loop walks a local map, so code resumed by it cannot disturb the iteration by changing
    // `waiters_`.
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& [token, continuation] : waiters) {
        continuation.resumeThrowing(CancellationError());
    }
}

void ViewModelRuntimeBase::installEffect(const TaskHandle<void>& task, const ViewModelEffectID& id, std::uint64_t token,
                                         bool cancelInFlight)
{
    presentation::requireMainThread(ownerDescription_, "installEffect");
    if (isShutdown_) {
        ++cancelledEffectCount_;
        task.cancel();
        return;
    }
    // Has to precede the insertion, or the new task would be cancelled with the old ones. It also
    // keeps replacements out of the peak: with 3 tasks registered, replacing one gives 3, not 4.
    if (cancelInFlight) {
        cancelEffect(id);
    }
    effects_[id].insert_or_assign(token, task);
    peakActiveEffectCount_ = std::max(peakActiveEffectCount_, registeredEffectCount());
}

void ViewModelRuntimeBase::cancelEffect(const ViewModelEffectID& id)
{
    presentation::requireMainThread(ownerDescription_, "cancelEffect");
    auto found = effects_.find(id);
    if (found == effects_.end()) {
        return;
    }
    // Detached from the registry before cancelling, so a task that reports its end meanwhile finds
    // no entry and cannot alter the map being walked.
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
    // Drops the identifier with its last task, so used identifiers do not pile up.
    if (found->second.empty()) {
        effects_.erase(found);
    }
}

void ViewModelRuntimeBase::cancelAllEffects()
{
    presentation::requireMainThread(ownerDescription_, "cancelAllEffects");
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
    // Keeps the runtime alive across the suspension below; it requires that a `std::shared_ptr`
    // already owns this object.
    auto self = shared_from_this();
    const Date now = co_await clock->now();
    // Shutdown may have happened while the clock was awaited.
    if (isShutdown_) {
        co_return false;
    }
    // With an interval of 300 ms and a start accepted at 0, a claim at 299 is refused and one at
    // 300 passes. A refusal leaves the stored start unchanged, so repeated claims do not extend
    // the window.
    if (auto found = throttleStarts_.find(id); found != throttleStarts_.end() && now - found->second < interval) {
        co_return false;
    }
    throttleStarts_.insert_or_assign(std::move(id), now);
    co_return true;
}

void ViewModelRuntimeBase::shutdown()
{
    presentation::requireMainThread(ownerDescription_, "shutdown");
    if (isShutdown_) {
        return;
    }
    // Set before anything is cancelled, so submissions and effects arriving during the teardown
    // are turned away.
    isShutdown_ = true;
    clearParentActionHandler();
    actionObserver_.reset();
    auto actionTasks = std::move(actionTasks_);
    actionTasks_.clear();
    // Dropped without a cancel of its own: an unfinished tail is also among the action tasks
    // cancelled next. The action counters are not reset; they fall as the cancelled tasks unwind.
    tailTask_ = {};
    for (auto& [token, task] : actionTasks) {
        task.cancel();
    }
    cancelAllEffects();
    throttleStarts_.clear();
    // Whoever waits for an action of this pipeline is answered now: a waiter may be the very
    // step that the action waits behind (a parent awaiting its child's queue while the child
    // forwards to the parent), and would otherwise wait for good.
    cancelWaiters();
}

std::int64_t ViewModelRuntimeBase::registeredEffectCount() const
{
    // Counts tasks, not identifiers: two tasks under one identifier and one under another give 3.
    std::int64_t count = 0;
    for (const auto& [id, tasks] : effects_) {
        count += static_cast<std::int64_t>(tasks.size());
    }
    return count;
}

ViewModelRuntimeSnapshot ViewModelRuntimeBase::snapshot() const
{
    presentation::requireMainThread(ownerDescription_, "snapshot");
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
