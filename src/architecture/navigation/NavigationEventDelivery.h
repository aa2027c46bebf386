#pragma once

#include "architecture/navigation/NavigationCoordinator.h"
#include "architecture/navigation/NavigationEventRuntime.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Architecture {

struct NavigationEventDelivery {
    using Consume = std::function<Task<void>(boost::uuids::uuid)>;

    /// Pushes the event's route through the coordinator, then consumes the event. Once begun
    /// it runs to the end: the event is consumed whatever the push did (a route equal to the
    /// top is not pushed again).
    template <Route R>
    static Task<void> deliver(NavigationEvent<R> event, std::shared_ptr<NavigationCoordinator<R>> coordinator, Consume consume)
    {
        co_await coordinator->push(event.route());
        co_await consume(event.id());
    }
};

/// The delivery of a screen model's navigation events to a navigation stack while its view is
/// shown: the view layer calls `appear` and `disappear`. Each appearance opens a new stream
/// (making this the screen model's one consumer) and delivers its events one at a time, in
/// queue order, confirming each with the receipt it came with. When the view disappears the
/// delivery is cancelled, and an event received but not yet carried out stays pending for the
/// next appearance.
template <class Model>
class ViewModelNavigationEventBinding {
public:
    using R = typename Model::NavigationRouteType;

    ViewModelNavigationEventBinding(std::shared_ptr<Model> model, std::shared_ptr<NavigationCoordinator<R>> coordinator)
        : model_(std::move(model)), coordinator_(std::move(coordinator))
    {
    }
    ~ViewModelNavigationEventBinding() { task_.cancel(); }
    ViewModelNavigationEventBinding(const ViewModelNavigationEventBinding&) = delete;
    ViewModelNavigationEventBinding& operator=(const ViewModelNavigationEventBinding&) = delete;

    void appear()
    {
        task_.cancel();
        task_ = spawn(run(model_, coordinator_), &mainExecutor());
    }

    void disappear()
    {
        task_.cancel();
        task_ = {};
    }

    /// The running delivery, for tests and the view layer's bookkeeping.
    const TaskHandle<void>& task() const noexcept { return task_; }

private:
    static Task<void> run(std::shared_ptr<Model> model, std::shared_ptr<NavigationCoordinator<R>> coordinator)
    {
        NavigationEventStream<R> stream = model->navigationEvents();
        while (true) {
            std::optional<NavigationEvent<R>> event = co_await stream.next();
            if (!event || isCurrentTaskCancelled()) {
                break;
            }
            NavigationEvent<R> received = *event;
            co_await NavigationEventDelivery::deliver<R>(std::move(*event), coordinator,
                                                         [model, received](boost::uuids::uuid) {
                                                             return model->consumeNavigationEvent(received);
                                                         });
        }
    }

    std::shared_ptr<Model> model_;
    std::shared_ptr<NavigationCoordinator<R>> coordinator_;
    TaskHandle<void> task_;
};

/// The delivery of a single optional event value: the view layer reports each new value with
/// `update`; a change to an event (by event identity) starts one delivery, which is not kept
/// and not cancelled with the view. The value present at creation is not delivered.
template <Route R>
class NavigationEventChangeDelivery {
public:
    NavigationEventChangeDelivery(std::optional<NavigationEvent<R>> initial, std::shared_ptr<NavigationCoordinator<R>> coordinator,
                                  NavigationEventDelivery::Consume consume)
        : event_(std::move(initial)), coordinator_(std::move(coordinator)), consume_(std::move(consume))
    {
    }

    void update(std::optional<NavigationEvent<R>> event)
    {
        if (event == event_) {
            return;
        }
        event_ = std::move(event);
        if (event_) {
            spawn(NavigationEventDelivery::deliver<R>(*event_, coordinator_, consume_), &mainExecutor());
        }
    }

private:
    std::optional<NavigationEvent<R>> event_;
    std::shared_ptr<NavigationCoordinator<R>> coordinator_;
    NavigationEventDelivery::Consume consume_;
};

} // namespace Architecture
