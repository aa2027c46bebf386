#pragma once

#include "architecture/presentation/ActionObservation.h"
#include "architecture/presentation/ActionPipelineStore.h"
#include "architecture/presentation/Binding.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/Observable.h"
#include "architecture/presentation/PresentationDependencies.h"
#include "architecture/presentation/SideEffectHopBudget.h"
#include "architecture/presentation/ViewModelRuntime.h"
#include "architecture/presentation/ViewModelSideEffect.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Architecture {

/// The identity every screen model has: screen models are objects owned by `std::shared_ptr`
/// (create them with `std::make_shared`), and two are the same exactly when they are the same
/// object.
class ViewModelObject : public std::enable_shared_from_this<ViewModelObject> {
public:
    virtual ~ViewModelObject() = default;
    ViewModelObject(const ViewModelObject&) = delete;
    ViewModelObject& operator=(const ViewModelObject&) = delete;

    const void* id() const noexcept { return this; }

protected:
    ViewModelObject() = default;
};

namespace presentation {
/// Logs, at fault level, an error other than cancellation that escaped the handling of
/// `actionName` (or one of its task effects) in a screen model of `viewModelType`.
void logStepFailed(std::string_view viewModelType, std::string_view actionName, const std::exception_ptr& error);
[[noreturn]] void notSharedOwned(std::string_view viewModelType) noexcept;
void logSideEffectHopLimitExceeded(std::size_t limit);
void logManagedEffectFailed(const ViewModelEffectID& id);
std::shared_ptr<ViewModelActionObserving> effectiveObserver(const std::shared_ptr<ViewModelActionObserving>& bound);
std::string newAnonymousEffectID(std::string_view prefix);
} // namespace presentation

/// The base of every screen model. A screen model is a class on the main executor that
/// handles one action at a time and answers each with a side effect:
///
///     class CounterViewModel final : public ViewModel<CounterViewModel, CounterAction> {
///     public:
///         static constexpr std::string_view typeName = "CounterViewModel";
///         Observable<int> count{0};
///         Task<SideEffect> handleAction(CounterAction action) override;
///     };
///     auto model = std::make_shared<CounterViewModel>();
///     model->submitAction(CounterAction::increment());
///
/// `Derived` declares `typeName` (its own name as declared, reported with each observed
/// action and used in log metadata) and may declare `telemetryScreenIdentifier` to report
/// under another name. `Action` is the screen model's action type (see `EnumeratedAction`
/// for how it names its cases).
///
/// Views submit actions with `submitAction`; asynchronous flows await
/// `submitActionAndWait`. Actions run one at a time in the order submitted; each is observed,
/// handled, forwarded to the parent (when one is attached) and its side effect interpreted
/// before the next one starts.
///
/// `handleAction` should not throw: failures of work it starts belong in a `run` effect's
/// `mapError`. A `CancellationError` escaping it (or a `task` effect) ends that step quietly;
/// any other escaping error is logged at fault level ("view_model_step_failed", with the
/// screen model's and the action's names), ends that step, and the screen model goes on
/// with its next action.
///
/// The steps of the pipeline are defined below the class, not inside it, so that a screen
/// model compiles them once: its header declares
/// `extern template class Architecture::ViewModel<Model, Action>;` and its source file
/// instantiates it (`template class ...`). Without that pair, each file that submits an action
/// compiles them again.
template <class Derived, class ActionType>
class ViewModel : public ViewModelObject {
public:
    using Action = ActionType;
    using SideEffect = ViewModelSideEffect<Action>;
    using Runtime = ViewModelRuntime<Action>;
    using ParentActionHandler = typename Runtime::ParentActionHandler;

    /// The most effects that may descend from one processed action.
    static constexpr std::size_t sideEffectHopLimit = 512;

    virtual Task<SideEffect> handleAction(Action action) = 0;

    // Submission

    /// Queues `action` behind the actions already accepted and returns at once.
    void submitAction(Action action, TelemetryActionOrigin origin = TelemetryActionOrigin::submitted)
    {
        presentation::requireMainThread(Derived::typeName, "submitAction");
        std::weak_ptr<ViewModelObject> weak = checkedWeakSelf();
        runtime()->enqueue(queuedOperation(std::move(weak), std::move(action), origin));
    }

    /// Completes when `action` has been processed (or refused, or submitted after shutdown).
    /// Moves to the main executor first. Runs the action inline when the calling task is inside
    /// one of this screen model's steps (or was created by one that is still running);
    /// otherwise queues it and waits for its turn. Throws `CancellationError` when the screen
    /// model is retired while the caller waits.
    ///
    /// A parent never awaits its child's queue inside its own step: when the child is busy
    /// forwarding an action to that parent, each waits for the other until one is retired.
    Task<void> submitActionAndWait(Action action, TelemetryActionOrigin origin = TelemetryActionOrigin::submitted);

    /// Processes `action` at once, outside the queue: observe, handle, forward to the parent,
    /// interpret the side effect. Used by the view lifecycle binding.
    Task<void> processActionInCurrentPipeline(Action action, TelemetryActionOrigin origin);

    /// Forwards each handled action, mapped by `map` (none: not forwarded), to `parent`, after
    /// this screen model has handled it and before its side effects run. The parent is held
    /// weakly.
    template <class Parent>
    Derived& withParent(const std::shared_ptr<Parent>& parent,
                        std::function<std::optional<typename Parent::Action>(const Action&)> map)
    {
        presentation::requireMainThread(Derived::typeName, "withParent");
        std::weak_ptr<Parent> weakParent = parent;
        runtime()->setParentActionHandler([weakParent, map = std::move(map)](Action action) {
            return forwardToParent(weakParent, map, std::move(action));
        });
        return static_cast<Derived&>(*this);
    }

    ParentActionHandler parentActionHandler()
    {
        presentation::requireMainThread(Derived::typeName, "parentActionHandler");
        return runtime()->parentActionHandler();
    }
    void setParentActionHandler(ParentActionHandler handler)
    {
        presentation::requireMainThread(Derived::typeName, "setParentActionHandler");
        runtime()->setParentActionHandler(std::move(handler));
    }

    /// Retires the screen model: waiting actions and running effects are cancelled and later
    /// submissions are ignored.
    void shutdownActionRuntime()
    {
        presentation::requireMainThread(Derived::typeName, "shutdownActionRuntime");
        runtime()->shutdown();
    }

    /// This screen model's runtime: the one it was given, or its own, made on first use.
    Runtime& resolvedViewModelRuntime()
    {
        presentation::requireMainThread(Derived::typeName, "resolvedViewModelRuntime");
        return *runtime();
    }

    // Observation

    /// Reports this screen model's actions to `observer` instead of the one registered in the
    /// dependency values. The last bind wins.
    void bindActionObserver(std::shared_ptr<ViewModelActionObserving> observer)
    {
        presentation::requireMainThread(Derived::typeName, "bindActionObserver");
        runtime()->setActionObserver(std::move(observer));
    }

    void observeAction(const Action& action, TelemetryActionOrigin origin)
    {
        if (auto observer = presentation::effectiveObserver(runtime()->actionObserver())) {
            observer->submit(makeActionObservation<Derived>(action, origin));
        }
    }

    // Bindings

    /// A two-way binding whose reads call `get` on this screen model (held strongly) and
    /// whose writes submit the action `map` makes of the new value (the screen model held
    /// weakly: a write after it is gone does nothing).
    template <class T>
    Binding<T> binding(std::function<T(const Derived&)> get, std::function<Action(T)> map)
    {
        std::shared_ptr<Derived> self = strongSelf();
        std::weak_ptr<ViewModelObject> weak = weak_from_this();
        return Binding<T>(
            [self, get = std::move(get)] {
                presentation::requireMainThread(Derived::typeName, "binding");
                return get(*self);
            },
                          [weak, map = std::move(map)](T value) {
                              if (auto strong = weak.lock()) {
                                  static_cast<Derived&>(*strong).submitAction(map(std::move(value)));
                              }
                          });
    }

    /// The same over an observable field of the screen model.
    template <class T>
    Binding<T> binding(Observable<T> Derived::*field, std::function<Action(T)> map)
    {
        return binding<T>([field](const Derived& model) { return (model.*field).get(); }, std::move(map));
    }

    // Side effects

    /// Interprets the effect of one processed action with a new hop budget.
    Task<void> handleSideEffect(SideEffect effect);

protected:
    ViewModel() = default;
    /// For a screen model that owns its runtime itself (and shuts it down itself).
    explicit ViewModel(std::shared_ptr<Runtime> providedRuntime) : runtime_(std::move(providedRuntime)) {}

private:
    std::shared_ptr<Runtime> runtime()
    {
        if (!runtime_) {
            runtime_ = std::make_shared<Runtime>(std::string(std::string_view(Derived::typeName)));
        }
        return runtime_;
    }

    std::shared_ptr<Derived> strongSelf()
    {
        std::shared_ptr<ViewModelObject> self = weak_from_this().lock();
        if (!self) {
            presentation::notSharedOwned(Derived::typeName);
        }
        return std::static_pointer_cast<Derived>(self);
    }

    std::weak_ptr<ViewModelObject> checkedWeakSelf()
    {
        std::weak_ptr<ViewModelObject> weak = weak_from_this();
        if (weak.expired()) {
            presentation::notSharedOwned(Derived::typeName);
        }
        return weak;
    }

    static Derived& derived(ViewModelObject& object) { return static_cast<Derived&>(object); }

    static ViewModelRuntimeBase::Operation queuedOperation(std::weak_ptr<ViewModelObject> weak, Action action,
                                                           TelemetryActionOrigin origin);

    static Task<void> runQueued(std::weak_ptr<ViewModelObject> weak, Action action, TelemetryActionOrigin origin);

    template <class Parent>
    static Task<void> forwardToParent(std::weak_ptr<Parent> weakParent,
                                      std::function<std::optional<typename Parent::Action>(const Action&)> map,
                                      Action action)
    {
        std::shared_ptr<Parent> parent = weakParent.lock();
        if (!parent) {
            co_return;
        }
        std::optional<typename Parent::Action> mapped = map(action);
        if (!mapped) {
            co_return;
        }
        co_await parent->submitActionAndWait(std::move(*mapped), TelemetryActionOrigin::submitted);
    }

    /// The handler's effect; none when it threw (the step ends: a cancellation quietly, any
    /// other error logged).
    Task<std::optional<SideEffect>> callHandleAction(Action action);

    /// The same for a task effect of the action `actionName`.
    static Task<std::optional<SideEffect>> callWork(typename SideEffect::Work work, std::string actionName);

    void reportSideEffectHopLimitExceeded(SideEffectHopBudget& budget)
    {
        if (budget.claimLimitReport()) {
            presentation::logSideEffectHopLimitExceeded(sideEffectHopLimit);
        }
    }

    /// Interprets one effect. `awaitManagedCompletion`: wait for the background tasks started
    /// here. `reenterSendsThroughQueue`: a `send` goes back through the queue (inside the
    /// children of an unawaited merge, which run in tasks of their own).
    Task<void> processSideEffect(SideEffect effect, bool awaitManagedCompletion, bool reenterSendsThroughQueue,
                                 std::shared_ptr<SideEffectHopBudget> budget, bool hopAlreadyConsumed);

    static Task<void> resubmit(std::weak_ptr<ViewModelObject> weak, Action action);

    TaskHandle<void> startManagedEffect(const std::optional<ViewModelEffectID>& id, bool cancelInFlight,
                                        typename SideEffect::RunOperation operation, typename SideEffect::ErrorMapping mapError,
                                        bool reenterResultThroughQueue, std::shared_ptr<SideEffectHopBudget> budget);

    static Task<void> managedEffect(std::weak_ptr<Runtime> weakRuntime, std::weak_ptr<ViewModelObject> weakModel,
                                    ViewModelEffectID id, std::uint64_t token, typename SideEffect::RunOperation operation,
                                    typename SideEffect::ErrorMapping mapError, bool reenterResultThroughQueue,
                                    std::shared_ptr<SideEffectHopBudget> budget);

    TaskHandle<void> startMergedEffect(SideEffect element, bool awaitManagedCompletion,
                                       std::shared_ptr<SideEffectHopBudget> budget);

    static Task<void> mergedEffect(std::weak_ptr<Runtime> weakRuntime, std::weak_ptr<ViewModelObject> weakModel,
                                   ViewModelEffectID id, std::uint64_t token, SideEffect element,
                                   bool awaitManagedCompletion, std::shared_ptr<SideEffectHopBudget> budget);

    /// Processes an action produced by an awaited background task inside the current effect
    /// chain (same budget), its effects awaited.
    /// Observes and handles `action` and forwards it to the parent. Gives the side effect to
    /// interpret, or none when the model is retired (checked again after the parent when
    /// `stopIfRetiredByParent`) or the handler produced none.
    Task<std::optional<SideEffect>> handleAndForward(const Action& action, TelemetryActionOrigin origin,
                                                     bool stopIfRetiredByParent);

    Task<void> processActionInCurrentEffectGraph(Action action, TelemetryActionOrigin origin,
                                                 std::shared_ptr<SideEffectHopBudget> budget);

    std::shared_ptr<Runtime> runtime_;
};

// The pipeline's steps (see the class's comment for why they are here).

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::submitActionAndWait(Action action, TelemetryActionOrigin origin)
{
    auto self = strongSelf();
    co_await hopTo(mainExecutor());
    if (ActionPipelineStore::isActive(id())) {
        co_await processActionInCurrentPipeline(std::move(action), origin);
        co_return;
    }
    std::shared_ptr<Runtime> runtime = this->runtime();
    Task<void> waiting = runtime->enqueueAndWait(queuedOperation(weak_from_this(), std::move(action), origin));
    // Only the runtime is held while waiting, not the screen model: a model released
    // meanwhile leaves its queued action with nothing to do, and its turn answers the wait.
    self.reset();
    co_await std::move(waiting);
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::processActionInCurrentPipeline(Action action, TelemetryActionOrigin origin)
{
    auto self = strongSelf();
    co_await hopTo(mainExecutor());
    std::optional<SideEffect> effect = co_await handleAndForward(action, origin, true);
    if (effect) {
        co_await processSideEffect(std::move(*effect), false, false,
                                   std::make_shared<SideEffectHopBudget>(privacySafeCompatibilityActionName(action)),
                                   false);
    }
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::handleSideEffect(SideEffect effect)
{
    co_await processSideEffect(std::move(effect), false, false, std::make_shared<SideEffectHopBudget>(), false);
}

template <class Derived, class ActionType>
ViewModelRuntimeBase::Operation ViewModel<Derived, ActionType>::queuedOperation(std::weak_ptr<ViewModelObject> weak, Action action,
                                                                                TelemetryActionOrigin origin)
{
    return [weak = std::move(weak), action = std::move(action), origin]() { return runQueued(weak, action, origin); };
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::runQueued(std::weak_ptr<ViewModelObject> weak, Action action, TelemetryActionOrigin origin)
{
    std::shared_ptr<ViewModelObject> strong = weak.lock();
    if (!strong) {
        co_return;
    }
    Derived& self = derived(*strong);
    co_await ActionPipelineStore::withActiveOwner(self.id(), self.processActionInCurrentPipeline(std::move(action), origin));
}

template <class Derived, class ActionType>
Task<std::optional<typename ViewModel<Derived, ActionType>::SideEffect>> ViewModel<Derived, ActionType>::callHandleAction(Action action)
{
    const std::string actionName = privacySafeCompatibilityActionName(action);
    std::exception_ptr failure;
    try {
        co_return co_await handleAction(std::move(action));
    } catch (const CancellationError&) {
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    presentation::logStepFailed(Derived::typeName, actionName, failure);
    co_return std::nullopt;
}

template <class Derived, class ActionType>
Task<std::optional<typename ViewModel<Derived, ActionType>::SideEffect>> ViewModel<Derived, ActionType>::callWork(typename SideEffect::Work work, std::string actionName)
{
    std::exception_ptr failure;
    try {
        co_return co_await work();
    } catch (const CancellationError&) {
        co_return std::nullopt;
    } catch (...) {
        failure = std::current_exception();
    }
    presentation::logStepFailed(Derived::typeName, actionName, failure);
    co_return std::nullopt;
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::processSideEffect(SideEffect effect, bool awaitManagedCompletion, bool reenterSendsThroughQueue,
                                                             std::shared_ptr<SideEffectHopBudget> budget, bool hopAlreadyConsumed)
{
    auto self = strongSelf();
    std::shared_ptr<Runtime> runtime = this->runtime();
    if (runtime->isShutdown()) {
        co_return;
    }
    if (!hopAlreadyConsumed && !budget->consume(sideEffectHopLimit)) {
        reportSideEffectHopLimitExceeded(*budget);
        co_return;
    }
    const typename SideEffect::Operation& operation = effect.operation();

    if (const auto* send = std::get_if<typename SideEffect::Send>(&operation)) {
        if (reenterSendsThroughQueue) {
            co_await ActionPipelineStore::withInactiveOwner(resubmit(weak_from_this(), send->action));
            co_return;
        }
        observeAction(send->action, TelemetryActionOrigin::sideEffect);
        std::optional<SideEffect> next = co_await callHandleAction(send->action);
        if (!next || runtime->isShutdown()) {
            co_return;
        }
        if (ParentActionHandler parent = runtime->parentActionHandler()) {
            co_await parent(send->action);
        }
        co_await processSideEffect(std::move(*next), awaitManagedCompletion, false, budget, false);
    } else if (const auto* task = std::get_if<typename SideEffect::TaskWork>(&operation)) {
        std::optional<SideEffect> next = co_await callWork(task->work, budget->actionName());
        if (next) {
            co_await processSideEffect(std::move(*next), awaitManagedCompletion, reenterSendsThroughQueue, budget, false);
        }
    } else if (const auto* run = std::get_if<typename SideEffect::Run>(&operation)) {
        TaskHandle<void> started = startManagedEffect(run->id, run->cancelInFlight, run->operation, run->mapError,
                                                      !awaitManagedCompletion, budget);
        if (awaitManagedCompletion) {
            co_await started.value();
        }
    } else if (const auto* throttle = std::get_if<typename SideEffect::Throttle>(&operation)) {
        const bool mayStart = co_await runtime->claimThrottleWindow(throttle->id, throttle->interval, presentation::currentClock());
        if (mayStart) {
            TaskHandle<void> started = startManagedEffect(throttle->id, false, throttle->operation, throttle->mapError,
                                                          !awaitManagedCompletion, budget);
            if (awaitManagedCompletion) {
                co_await started.value();
            }
        }
    } else if (const auto* cancel = std::get_if<typename SideEffect::Cancel>(&operation)) {
        runtime->cancelEffect(cancel->id);
    } else if (const auto* concatenate = std::get_if<typename SideEffect::Concatenate>(&operation)) {
        for (const SideEffect& element : concatenate->effects) {
            if (budget->remaining(sideEffectHopLimit) == 0) {
                reportSideEffectHopLimitExceeded(*budget);
                break;
            }
            co_await processSideEffect(element, true, reenterSendsThroughQueue, budget, false);
        }
    } else if (const auto* merge = std::get_if<typename SideEffect::Merge>(&operation)) {
        const std::size_t grant = budget->reserve(merge->effects.size(), sideEffectHopLimit);
        if (grant < merge->effects.size()) {
            reportSideEffectHopLimitExceeded(*budget);
        }
        std::vector<TaskHandle<void>> children;
        children.reserve(grant);
        for (std::size_t index = 0; index < grant; ++index) {
            children.push_back(startMergedEffect(merge->effects[index], awaitManagedCompletion, budget));
        }
        if (awaitManagedCompletion) {
            for (const TaskHandle<void>& child : children) {
                co_await child.value();
            }
        }
    }
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::resubmit(std::weak_ptr<ViewModelObject> weak, Action action)
{
    if (std::shared_ptr<ViewModelObject> strong = weak.lock()) {
        co_await derived(*strong).submitActionAndWait(std::move(action), TelemetryActionOrigin::sideEffect);
    }
}

template <class Derived, class ActionType>
TaskHandle<void> ViewModel<Derived, ActionType>::startManagedEffect(const std::optional<ViewModelEffectID>& id, bool cancelInFlight,
                                                                    typename SideEffect::RunOperation operation, typename SideEffect::ErrorMapping mapError,
                                                                    bool reenterResultThroughQueue, std::shared_ptr<SideEffectHopBudget> budget)
{
    std::shared_ptr<Runtime> runtime = this->runtime();
    ViewModelEffectID effectID = id ? *id : ViewModelEffectID(presentation::newAnonymousEffectID("anonymous."));
    const std::uint64_t token = runtime->makeEffectToken();
    TaskHandle<void> task = spawn(managedEffect(runtime, weak_from_this(), effectID, token, std::move(operation),
                                                std::move(mapError), reenterResultThroughQueue, std::move(budget)),
                                  &mainExecutor());
    runtime->installEffect(task, effectID, token, cancelInFlight);
    return task;
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::managedEffect(std::weak_ptr<Runtime> weakRuntime, std::weak_ptr<ViewModelObject> weakModel,
                                                         ViewModelEffectID id, std::uint64_t token, typename SideEffect::RunOperation operation,
                                                         typename SideEffect::ErrorMapping mapError, bool reenterResultThroughQueue,
                                                         std::shared_ptr<SideEffectHopBudget> budget)
{
    auto runtimeIsLive = [&weakRuntime] {
        std::shared_ptr<Runtime> runtime = weakRuntime.lock();
        return runtime && !runtime->isShutdown();
    };
    if (!isCurrentTaskCancelled() && runtimeIsLive()) {
        std::optional<Action> action;
        std::exception_ptr failure;
        try {
            action = co_await operation();
        } catch (...) {
            failure = std::current_exception();
        }
        bool deliver = false;
        if (!failure) {
            deliver = action.has_value() && !isCurrentTaskCancelled();
        } else if (!isCancellation(failure) && !isCurrentTaskCancelled() && runtimeIsLive()) {
            if (mapError) {
                action = mapError(failure);
            } else {
                presentation::logManagedEffectFailed(id);
                action.reset();
            }
            deliver = action.has_value() && !isCurrentTaskCancelled();
        }
        if (deliver) {
            if (std::shared_ptr<ViewModelObject> model = weakModel.lock()) {
                try {
                    if (reenterResultThroughQueue) {
                        co_await ActionPipelineStore::withInactiveOwner(
                            derived(*model).submitActionAndWait(std::move(*action), TelemetryActionOrigin::sideEffect));
                    } else {
                        co_await derived(*model).processActionInCurrentEffectGraph(
                            std::move(*action), TelemetryActionOrigin::sideEffect, budget);
                    }
                } catch (const CancellationError&) {
                    // The screen model was retired while its result waited in the queue.
                }
            }
        }
    }
    if (std::shared_ptr<Runtime> runtime = weakRuntime.lock()) {
        runtime->effectDidFinish(id, token);
    }
}

template <class Derived, class ActionType>
TaskHandle<void> ViewModel<Derived, ActionType>::startMergedEffect(SideEffect element, bool awaitManagedCompletion,
                                                                   std::shared_ptr<SideEffectHopBudget> budget)
{
    std::shared_ptr<Runtime> runtime = this->runtime();
    ViewModelEffectID effectID(presentation::newAnonymousEffectID("merge."));
    const std::uint64_t token = runtime->makeEffectToken();
    TaskHandle<void> task = spawn(
        mergedEffect(runtime, weak_from_this(), effectID, token, std::move(element), awaitManagedCompletion, std::move(budget)),
        &mainExecutor());
    runtime->installEffect(task, effectID, token, false);
    return task;
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::mergedEffect(std::weak_ptr<Runtime> weakRuntime, std::weak_ptr<ViewModelObject> weakModel,
                                                        ViewModelEffectID id, std::uint64_t token, SideEffect element,
                                                        bool awaitManagedCompletion, std::shared_ptr<SideEffectHopBudget> budget)
{
    if (std::shared_ptr<ViewModelObject> model = weakModel.lock()) {
        try {
            // The merge reserved this child's hop.
            co_await derived(*model).processSideEffect(std::move(element), awaitManagedCompletion,
                                                       !awaitManagedCompletion, std::move(budget), true);
        } catch (const CancellationError&) {
            // The screen model was retired while a send of this child waited in the queue.
        }
    }
    if (std::shared_ptr<Runtime> runtime = weakRuntime.lock()) {
        runtime->effectDidFinish(id, token);
    }
}

template <class Derived, class ActionType>
Task<std::optional<typename ViewModel<Derived, ActionType>::SideEffect>> ViewModel<Derived, ActionType>::handleAndForward(const Action& action, TelemetryActionOrigin origin,
                                                                                                                          bool stopIfRetiredByParent)
{
    std::shared_ptr<Runtime> runtime = this->runtime();
    if (runtime->isShutdown()) {
        co_return std::nullopt;
    }
    observeAction(action, origin);
    std::optional<SideEffect> effect = co_await callHandleAction(action);
    if (!effect || runtime->isShutdown()) {
        co_return std::nullopt;
    }
    if (ParentActionHandler parent = runtime->parentActionHandler()) {
        co_await parent(action);
        if (stopIfRetiredByParent && runtime->isShutdown()) {
            co_return std::nullopt;
        }
    }
    co_return effect;
}

template <class Derived, class ActionType>
Task<void> ViewModel<Derived, ActionType>::processActionInCurrentEffectGraph(Action action, TelemetryActionOrigin origin,
                                                                             std::shared_ptr<SideEffectHopBudget> budget)
{
    auto self = strongSelf();
    std::optional<SideEffect> effect = co_await handleAndForward(action, origin, false);
    if (!effect) {
        co_return;
    }
    co_await processSideEffect(std::move(*effect), true, false, std::move(budget), false);
}

} // namespace Architecture
