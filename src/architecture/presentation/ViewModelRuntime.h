#pragma once

#include "architecture/core/Clock.h"
#include "architecture/presentation/ViewModelEffectID.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace Architecture {

class ViewModelActionObserving;

/// The counters of a screen model's action pipeline and effect registry, for diagnostics.
struct ViewModelRuntimeSnapshot {
    /// Actions accepted and not yet finished or cancelled.
    std::int64_t inflightActionCount = 0;
    /// Accepted actions that wait for an earlier one.
    std::int64_t queuedActionCount = 0;
    /// Actions started, or accepted while nothing else was in flight.
    std::int64_t runningActionCount = 0;
    /// Actions refused by the limit since creation.
    std::uint64_t droppedActionCount = 0;
    /// Effect tasks registered now, over all identifiers.
    std::int64_t activeEffectCount = 0;
    /// Highest `activeEffectCount` seen right after a registration.
    std::int64_t peakActiveEffectCount = 0;
    /// Effect tasks cancelled through the registry since creation.
    std::uint64_t cancelledEffectCount = 0;

    bool operator==(const ViewModelRuntimeSnapshot&) const = default;
};

/// The engine behind one screen model: runs its accepted actions one at a time in the order
/// they were accepted (each action task waits for the one accepted before it), applies the
/// optional limit on waiting actions, keeps the registry of running effect tasks and the
/// throttle windows, and shuts all of it down when the screen model is retired.
///
/// Confined to the main thread: every member is called there (the mutating ones and `snapshot`
/// stop the program when called from another thread), and the tasks it creates run on the main
/// executor. Owned by a `std::shared_ptr` (the tasks hold it weakly).
class ViewModelRuntimeBase : public std::enable_shared_from_this<ViewModelRuntimeBase> {
public:
    /// One queued action: an operation run once, in its turn.
    using Operation = std::function<Task<void>()>;

    explicit ViewModelRuntimeBase(std::string ownerDescription);
    /// Cancels the tail task, every action task and every effect task.
    virtual ~ViewModelRuntimeBase();
    ViewModelRuntimeBase(const ViewModelRuntimeBase&) = delete;
    ViewModelRuntimeBase& operator=(const ViewModelRuntimeBase&) = delete;

    const std::string& ownerDescription() const noexcept { return ownerDescription_; }
    bool isShutdown() const noexcept { return isShutdown_; }

    /// Accepts an operation behind the ones accepted before it and returns the task that will
    /// run it. After shutdown, or when the limit on waiting actions refuses it, the returned
    /// task does nothing (a refusal is logged as "action_pipeline_overflow").
    TaskHandle<void> enqueue(Operation operation);

    /// Accepts an operation as `enqueue` does and completes when it has run (or was cancelled
    /// before its turn). Completes at once when refused or after shutdown. When the runtime is
    /// shut down (or released) while the caller waits, the caller is answered at once with
    /// `CancellationError`, so no waiter outlives the pipeline it waits on.
    Task<void> enqueueAndWait(Operation operation);

    /// A fresh token for an effect task.
    std::uint64_t makeEffectToken() noexcept { return ++lastToken_; }
    /// Registers a running effect task under `id` and `token`; with `cancelInFlight`, the
    /// identifier's earlier tasks are cancelled first. After shutdown the task is cancelled.
    void installEffect(const TaskHandle<void>& task, const ViewModelEffectID& id, std::uint64_t token, bool cancelInFlight);
    /// Cancels and forgets every task under `id`.
    void cancelEffect(const ViewModelEffectID& id);
    /// Forgets one finished task; a task already cancelled through the registry finds nothing.
    void effectDidFinish(const ViewModelEffectID& id, std::uint64_t token);
    void cancelAllEffects();

    /// True when a throttled effect under `id` may start now: the window opens at the first
    /// accepted start and admits the next start once `interval` has fully elapsed.
    Task<bool> claimThrottleWindow(ViewModelEffectID id, Duration interval, std::shared_ptr<Clock> clock);

    /// Retires the pipeline for good: waiting actions and effects are cancelled, later
    /// submissions ignored, the parent handler and bound observer dropped. Idempotent.
    void shutdown();

    ViewModelRuntimeSnapshot snapshot() const;

    const std::shared_ptr<ViewModelActionObserving>& actionObserver() const noexcept { return actionObserver_; }
    void setActionObserver(std::shared_ptr<ViewModelActionObserving> observer) { actionObserver_ = std::move(observer); }

protected:
    virtual void clearParentActionHandler() = 0;

private:
    static Task<void> runAction(std::weak_ptr<ViewModelRuntimeBase> runtime, TaskHandle<void> previous,
                                std::uint64_t token, bool wasQueued, Operation operation);
    /// Accepts an operation; none when shut down or refused by the limit.
    std::optional<std::uint64_t> accept(Operation operation);
    void actionDidStart(bool wasQueued);
    /// Answers the submitter waiting for the action `token`, if any.
    void answerWaiter(std::uint64_t token);
    /// Answers every waiting submitter with `CancellationError`.
    void cancelWaiters();
    void actionDidFinish(std::uint64_t token);
    void actionDidCancelBeforeStarting(bool wasQueued, std::uint64_t token);
    std::int64_t registeredEffectCount() const;

    const std::string ownerDescription_;
    std::shared_ptr<ViewModelActionObserving> actionObserver_;
    TaskHandle<void> tailTask_;
    std::unordered_map<std::uint64_t, TaskHandle<void>> actionTasks_;
    std::unordered_map<std::uint64_t, Continuation<void>> waiters_;
    bool isShutdown_ = false;
    std::int64_t inflightActionCount_ = 0;
    std::int64_t queuedActionCount_ = 0;
    std::int64_t runningActionCount_ = 0;
    std::uint64_t droppedActionCount_ = 0;
    std::uint64_t cancelledEffectCount_ = 0;
    std::int64_t peakActiveEffectCount_ = 0;
    std::unordered_map<ViewModelEffectID, std::unordered_map<std::uint64_t, TaskHandle<void>>> effects_;
    std::unordered_map<ViewModelEffectID, Date> throttleStarts_;
    std::uint64_t lastToken_ = 0;
};

/// The runtime of a screen model whose actions are `Action`: adds the parent handler through
/// which a child screen model forwards its handled actions.
template <class Action>
class ViewModelRuntime final : public ViewModelRuntimeBase {
public:
    /// Runs on the main executor; the returned task completes when the parent is done.
    using ParentActionHandler = std::function<Task<void>(Action)>;

    using ViewModelRuntimeBase::ViewModelRuntimeBase;

    const ParentActionHandler& parentActionHandler() const noexcept { return parentActionHandler_; }
    void setParentActionHandler(ParentActionHandler handler) { parentActionHandler_ = std::move(handler); }

protected:
    void clearParentActionHandler() override { parentActionHandler_ = nullptr; }

private:
    ParentActionHandler parentActionHandler_;
};

} // namespace Architecture
