#pragma once

#include "architecture/presentation/MainThread.h"
#include "architecture/presentation/ViewModelActionObserving.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Architecture {

/// The events of a view's life that a screen model hears of as actions.
enum class LifecycleEvent { load, appear, disappear };

/// Payload-free lifecycle cases that screen models' action variants share, e.g.
/// `struct Action { using Load = LifecycleLoad; …; std::variant<Load, Appear, Disappear, …> value; }`.
struct LifecycleLoad {
    bool operator==(const LifecycleLoad&) const = default;
};
struct LifecycleAppear {
    bool operator==(const LifecycleAppear&) const = default;
};
struct LifecycleDisappear {
    bool operator==(const LifecycleDisappear&) const = default;
};

/// An action type that names its lifecycle actions: static `load()`, `appear()` and
/// `disappear()`. It may also declare `static A lifecycleAction(LifecycleEvent)` to map the
/// events its own way.
template <class A>
concept LifecycleAction = requires {
    { A::load() } -> std::convertible_to<A>;
    { A::appear() } -> std::convertible_to<A>;
    { A::disappear() } -> std::convertible_to<A>;
};

template <LifecycleAction A>
A lifecycleAction(LifecycleEvent event)
{
    if constexpr (requires { { A::lifecycleAction(event) } -> std::convertible_to<A>; }) {
        return A::lifecycleAction(event);
    } else {
        switch (event) {
        case LifecycleEvent::load: return A::load();
        case LifecycleEvent::appear: return A::appear();
        case LifecycleEvent::disappear: return A::disappear();
        }
        return A::appear();
    }
}

/// Turns a view's appear and disappear reports into its screen model's load, appear and
/// disappear actions. One binding lives as long as the view keeps its identity; the view layer
/// calls `appear` and `disappear` on the main executor.
///
/// Load is sent at most once per binding (per view identity), on the first appear; appear on
/// every appear, after load was started; disappear on every disappear. Each is sent from a
/// task of its own, and a later appear or disappear cancels the earlier tasks; a task that
/// finds the generation moved on when it starts sends nothing. So of an appear and a
/// disappear that follow each other before the first one's task ran, only the later one's
/// action is sent, and a load overtaken that way is not retried.
class ViewLifecycleBinding {
public:
    using Closure = std::function<Task<void>()>;
    using ObserverBinder = std::function<void(std::shared_ptr<ViewModelActionObserving>)>;

    ViewLifecycleBinding(Closure onLoad, Closure onAppear, Closure onDisappear, ObserverBinder bindActionObserver = nullptr)
        : state_(std::make_shared<State>())
    {
        state_->onLoad = std::move(onLoad);
        state_->onAppear = std::move(onAppear);
        state_->onDisappear = std::move(onDisappear);
        state_->bindActionObserver = std::move(bindActionObserver);
    }

    /// Sends `model`'s lifecycle actions, processed directly (outside its queue). The binding
    /// holds the screen model strongly.
    template <class Model>
        requires LifecycleAction<typename Model::Action>
    static ViewLifecycleBinding forViewModel(std::shared_ptr<Model> model)
    {
        using Action = typename Model::Action;
        auto send = [model](LifecycleEvent event) -> Closure {
            return [model, event]() {
                return model->processActionInCurrentPipeline(lifecycleAction<Action>(event), TelemetryActionOrigin::submitted);
            };
        };
        return ViewLifecycleBinding(send(LifecycleEvent::load), send(LifecycleEvent::appear), send(LifecycleEvent::disappear),
                                    [model](std::shared_ptr<ViewModelActionObserving> observer) {
                                        model->bindActionObserver(std::move(observer));
                                    });
    }

    /// Runs `onLoad` on the main executor at most once per binding; nothing else.
    static ViewLifecycleBinding didLoad(std::function<void()> onLoad)
    {
        auto load = [onLoad = std::move(onLoad)]() -> Task<void> { return runSync(onLoad); };
        return ViewLifecycleBinding(std::move(load), nothing(), nothing());
    }

    /// The view appeared. `environmentObserver` is the observer the view's environment holds
    /// (none: the no-op observer, which silences the screen model's observations).
    void appear(std::shared_ptr<ViewModelActionObserving> environmentObserver = nullptr)
    {
        presentation::requireMainThread("ViewLifecycleBinding", "appear");
        State& state = *state_;
        if (state.bindActionObserver) {
            state.bindActionObserver(environmentObserver ? std::move(environmentObserver)
                                                         : std::make_shared<NoopViewModelActionObserver>());
        }
        const std::uint64_t generation = ++state.lifecycleGeneration;
        cancel(state.disappearTask);
        if (!state.hasLoaded) {
            state.hasLoaded = true;
            cancel(state.loadTask);
            state.loadTask = start(state.onLoad, generation);
        }
        cancel(state.appearTask);
        state.appearTask = start(state.onAppear, generation);
    }

    /// The view disappeared.
    void disappear()
    {
        presentation::requireMainThread("ViewLifecycleBinding", "disappear");
        State& state = *state_;
        const std::uint64_t generation = ++state.lifecycleGeneration;
        cancel(state.loadTask);
        cancel(state.appearTask);
        cancel(state.disappearTask);
        state.disappearTask = start(state.onDisappear, generation);
    }

    bool hasLoaded() const noexcept { return state_->hasLoaded; }
    std::uint64_t lifecycleGeneration() const noexcept { return state_->lifecycleGeneration; }

private:
    struct State {
        bool hasLoaded = false;
        std::uint64_t lifecycleGeneration = 0; // wraps
        TaskHandle<void> loadTask;
        TaskHandle<void> appearTask;
        TaskHandle<void> disappearTask;
        Closure onLoad;
        Closure onAppear;
        Closure onDisappear;
        ObserverBinder bindActionObserver;
    };

    static void cancel(TaskHandle<void>& task)
    {
        task.cancel();
        task = {};
    }

    TaskHandle<void> start(const Closure& closure, std::uint64_t generation)
    {
        return spawn(run(state_, generation, closure), &mainExecutor());
    }

    static Task<void> run(std::shared_ptr<State> state, std::uint64_t generation, Closure closure)
    {
        if (isCurrentTaskCancelled() || state->lifecycleGeneration != generation) {
            co_return;
        }
        co_await closure();
    }

    static Task<void> runSync(std::function<void()> function)
    {
        function();
        co_return;
    }

    static Closure nothing()
    {
        return []() -> Task<void> { return runSync([] {}); };
    }

    std::shared_ptr<State> state_;
};

} // namespace Architecture
