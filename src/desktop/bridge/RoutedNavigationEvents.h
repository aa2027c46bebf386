#pragma once

// The delivery of a screen model's navigation events to a callback of its page while the page
// is shown. Kept apart from the adapter header: moc cannot read constrained templates.

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "desktop/bridge/ScreenAdapter.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace Vantrel::Desktop {

template <class Model>
concept EmitsNavigationEvents = requires { typename Model::NavigationRouteType; };

/// One page's delivery: each appearance opens a new stream of `model`'s events (making it the
/// model's one consumer) and reads it one event at a time. An event is handed to `onNavigate`
/// and consumed only after `onNavigate` returned; the next one is read after that. When the
/// page disappears the task is cancelled: an event received but not yet handed on is neither
/// handed on nor consumed, and stays pending for the next appearance. The model is held weakly
/// between appearances.
template <EmitsNavigationEvents Model>
class RoutedNavigationEventBinding final : public PageNavigation {
public:
    using Route = typename Model::NavigationRouteType;
    using Handler = std::function<void(const Route&)>;

    RoutedNavigationEventBinding(std::weak_ptr<Model> model, Handler onNavigate)
        : model_(std::move(model)), onNavigate_(std::move(onNavigate))
    {
    }
    ~RoutedNavigationEventBinding() override { task_.cancel(); }

    void appear() override
    {
        task_.cancel();
        task_ = {};
        if (std::shared_ptr<Model> model = model_.lock()) {
            task_ = Architecture::spawn(run(std::move(model), onNavigate_), &Architecture::mainExecutor());
        }
    }

    void disappear() override
    {
        task_.cancel();
        task_ = {};
    }

private:
    static Architecture::Task<void> run(std::shared_ptr<Model> model, Handler onNavigate)
    {
        auto stream = model->navigationEvents();
        while (true) {
            std::optional<typename Model::NavigationEventType> event = co_await stream.next();
            if (!event || Architecture::isCurrentTaskCancelled()) {
                co_return;
            }
            onNavigate(event->route());
            // Already on the main executor: the consumption follows the callback without a
            // suspension, so a page hidden by the callback itself still consumes what it handed on.
            co_await model->consumeNavigationEvent(std::move(*event));
        }
    }

    std::weak_ptr<Model> model_;
    Handler onNavigate_;
    Architecture::TaskHandle<void> task_;
};

/// Hands `adapter`'s navigation events to `onNavigate` while a page of the adapter is shown
/// (each page reports `appeared`/`disappeared`). Replaces an earlier callback for pages that
/// report from now on.
template <class Adapter>
    requires EmitsNavigationEvents<typename Adapter::AdapterModel>
void setNavigationHandler(Adapter& adapter, std::function<void(const typename Adapter::AdapterModel::NavigationRouteType&)> onNavigate)
{
    using Model = typename Adapter::AdapterModel;
    std::weak_ptr<Model> model = adapter.weakModel();
    adapter.setPageNavigation([model, onNavigate = std::move(onNavigate)]() -> std::unique_ptr<PageNavigation> {
        return std::make_unique<RoutedNavigationEventBinding<Model>>(model, onNavigate);
    });
}

} // namespace Vantrel::Desktop
