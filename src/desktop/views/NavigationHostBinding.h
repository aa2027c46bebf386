#pragma once

// Typed set-up of the navigation views: the stack over a coordinator, the delivery of a screen
// model's navigation events while the stack is shown, the delivery of a single event value,
// and the root-selection container. Kept apart from the QObject headers: moc cannot read
// constrained templates.

#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/navigation/NavigationCoordinator.h"
#include "architecture/navigation/NavigationEventDelivery.h"
#include "architecture/presentation/Observable.h"
#include "desktop/views/NavigationHost.h"
#include "desktop/views/RootSelectionHost.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

template <Architecture::Route R>
using DestinationBuilder = std::function<NavigationPage(const R&)>;

/// A function that makes `host` show each path it is given, building only the routes new to
/// it: the pages of the common start of the previous and the new path keep their items and
/// adapters.
template <Architecture::Route R>
std::function<void(const std::vector<R>&)> pathFollower(NavigationHost& host, DestinationBuilder<R> destination)
{
    auto shown = std::make_shared<std::vector<R>>();
    return [&host, shown, destination = std::move(destination)](const std::vector<R>& path) {
        const auto common = std::mismatch(shown->begin(), shown->end(), path.begin(), path.end());
        const auto keep = common.first - shown->begin();
        std::vector<NavigationPage> added;
        for (auto route = path.begin() + keep; route != path.end(); ++route) {
            added.push_back(destination(*route));
        }
        *shown = path;
        host.show(static_cast<int>(keep), std::move(added));
    };
}

/// Makes `host` show `coordinator`'s path (root first), each route as `destination` builds it;
/// the user's Back writes through `navigationBinding()`. Only routes new to the path are built:
/// the pages of the common start of the old and new paths keep their items and adapters. The
/// subscription ends the following; keep it no longer than `host`.
template <Architecture::Route R>
[[nodiscard]] Architecture::Subscription bindNavigationHost(NavigationHost& host, std::shared_ptr<Architecture::NavigationCoordinator<R>> coordinator,
                                                            DestinationBuilder<R> destination)
{
    Architecture::Binding<std::vector<R>> binding = coordinator->navigationBinding();
    host.configure([binding] {
        std::vector<R> path = binding.get();
        if (!path.empty()) {
            path.pop_back();
            binding.set(std::move(path));
        }
    });
    auto follow = pathFollower(host, std::move(destination));
    follow(coordinator->path().get());
    return coordinator->path().observe(std::move(follow));
}

/// Delivers `model`'s navigation events to `coordinator` while `host`'s stack is shown: a
/// delivery task starts when the stack appears and is cancelled when it disappears, so an
/// event not yet carried out stays pending for the next appearance. The host keeps the
/// delivery (and through it the model) until it is released or destroyed.
template <class Model>
void bindNavigationEvents(NavigationHost& host, std::shared_ptr<Model> model,
                          std::shared_ptr<Architecture::NavigationCoordinator<typename Model::NavigationRouteType>> coordinator)
{
    auto delivery = std::make_shared<Architecture::ViewModelNavigationEventBinding<Model>>(std::move(model), std::move(coordinator));
    auto* raw = delivery.get();
    host.setEventDelivery([raw] { raw->appear(); }, [raw] { raw->disappear(); }, std::move(delivery));
}

/// The change form: each new event of `event` (not the one it holds now) is delivered once to
/// `coordinator`, then `consume` gets its id. Deliveries run to their end on their own.
template <Architecture::Route R>
[[nodiscard]] Architecture::Subscription bindNavigationEventValue(const Architecture::Observable<std::optional<Architecture::NavigationEvent<R>>>& event,
                                                                  std::shared_ptr<Architecture::NavigationCoordinator<R>> coordinator,
                                                                  Architecture::NavigationEventDelivery::Consume consume)
{
    auto delivery = std::make_shared<Architecture::NavigationEventChangeDelivery<R>>(event.get(), std::move(coordinator), std::move(consume));
    return event.observe([delivery](const std::optional<Architecture::NavigationEvent<R>>& value) { delivery->update(value); });
}

/// Makes `host` show the destination of `coordinator`'s selected route.
template <Architecture::Route R>
[[nodiscard]] Architecture::Subscription bindRootSelectionHost(RootSelectionHost& host, const std::shared_ptr<Architecture::RootSelectionCoordinator<R>>& coordinator,
                                                               DestinationBuilder<R> destination)
{
    auto follow = [&host, destination = std::move(destination)](const R& route) { host.show(destination(route)); };
    follow(coordinator->selectedRoute().get());
    return coordinator->selectedRoute().observe(std::move(follow));
}

} // namespace Vantrel::Desktop
