#pragma once

#include "architecture/navigation/NavigationEventRuntime.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Task.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Architecture {

/// Adds navigation events to a screen model: it emits routes, and the one view registered as
/// consumer carries them out one at a time and confirms each by its receipt.
///
///     class HomeViewModel final : public ViewModel<HomeViewModel, HomeAction>,
///                                 public NavigationEventHandling<HomeViewModel, HomeRoute> { … };
///
/// The runtime is made on first use and named after `Derived::typeName`, unless the screen
/// model hands in its own. Everything runs on the main thread: the synchronous operations stop
/// the program when called from another thread, the asynchronous ones move there first.
template <class Derived, Route R>
class NavigationEventHandling {
public:
    using NavigationRouteType = R;
    using NavigationEventType = NavigationEvent<R>;

    /// Emits a navigation request for `route` with a fresh id.
    void emitNavigationEvent(R route, NavigationEventQueuePolicy policy)
    {
        presentation::requireMainThread(Derived::typeName, "emitNavigationEvent");
        navigationEventRuntime().append(NavigationEventType(std::move(route)), policy);
    }
    /// The same as `emitNavigationEvent`.
    void navigate(R route, NavigationEventQueuePolicy policy) { emitNavigationEvent(std::move(route), policy); }

    std::vector<NavigationEventType> pendingNavigationEvents()
    {
        presentation::requireMainThread(Derived::typeName, "pendingNavigationEvents");
        return navigationEventRuntime().pendingEvents();
    }
    void setPendingNavigationEvents(std::vector<NavigationEventType> events)
    {
        presentation::requireMainThread(Derived::typeName, "setPendingNavigationEvents");
        navigationEventRuntime().setPendingEvents(std::move(events));
    }
    std::optional<NavigationEventType> pendingNavigationEvent()
    {
        presentation::requireMainThread(Derived::typeName, "pendingNavigationEvent");
        return navigationEventRuntime().pendingEvent();
    }
    void setPendingNavigationEvent(std::optional<NavigationEventType> event)
    {
        presentation::requireMainThread(Derived::typeName, "setPendingNavigationEvent");
        std::vector<NavigationEventType> events;
        if (event) {
            events.push_back(std::move(*event));
        }
        navigationEventRuntime().setPendingEvents(std::move(events));
    }

    /// Registers a new consumer (ending the previous one) and returns its stream.
    NavigationEventStream<R> navigationEvents()
    {
        presentation::requireMainThread(Derived::typeName, "navigationEvents");
        return navigationEventRuntime().stream();
    }

    /// Confirms the event with `id` without a receipt check.
    Task<void> consumeNavigationEvent(boost::uuids::uuid id)
    {
        std::shared_ptr<NavigationEventRuntime<R>> runtime = runtimePointer();
        co_await hopTo(mainExecutor());
        runtime->consumeMatching(id);
    }
    /// Confirms a received event by the receipt it carries.
    Task<void> consumeNavigationEvent(NavigationEventType event)
    {
        std::shared_ptr<NavigationEventRuntime<R>> runtime = runtimePointer();
        co_await hopTo(mainExecutor());
        runtime->consume(event);
    }

    NavigationEventRuntime<R>& navigationEventRuntime() { return *runtimePointer(); }

protected:
    NavigationEventHandling() = default;
    /// For a screen model that supplies its own runtime.
    explicit NavigationEventHandling(std::shared_ptr<NavigationEventRuntime<R>> runtime) : runtime_(std::move(runtime)) {}

private:
    std::shared_ptr<NavigationEventRuntime<R>> runtimePointer()
    {
        if (!runtime_) {
            runtime_ = std::make_shared<NavigationEventRuntime<R>>(std::string(std::string_view(Derived::typeName)));
        }
        return runtime_;
    }

    std::shared_ptr<NavigationEventRuntime<R>> runtime_;
};

} // namespace Architecture
