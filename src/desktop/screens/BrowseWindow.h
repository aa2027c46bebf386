#pragma once

#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/model/MacContentRoute.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

/// What the browse pages of one library build share: the window, its store and the build.
struct BrowseWindow {
    std::weak_ptr<MacWindowModel> window;
    std::weak_ptr<MacFeatureStore> features;
    std::optional<std::uint64_t> generation;

    std::shared_ptr<const AppEnvironment> composition() const
    {
        const std::shared_ptr<MacWindowModel> shown = window.lock();
        return shown ? shown->application()->featureEnvironment() : nullptr;
    }
    std::optional<std::string> locale() const
    {
        const std::shared_ptr<const AppEnvironment> environment = composition();
        if (!environment || environment->configuration.defaultLocale().empty()) {
            return std::nullopt;
        }
        return environment->configuration.defaultLocale();
    }
    /// Opens `route` on the window's current destination, unless the store was invalidated;
    /// the window drops it when the build is no longer current.
    std::function<void(const MacContentRoute&)> navigate() const
    {
        return [window = window, features = features, generation = generation](const MacContentRoute& route) {
            const std::shared_ptr<MacFeatureStore> store = features.lock();
            const std::shared_ptr<MacWindowModel> target = window.lock();
            if (store && !store->isInvalidated() && target) {
                target->submitAction(MacWindowAction{MacWindowAction::Open{route, generation}});
            }
        };
    }
    std::function<void()> selectLiveTV() const { return selectDestination(AppRootDestination::liveTV); }
    /// Selects `destination` in the window, unless the store was invalidated.
    std::function<void()> selectDestination(AppRootDestination destination) const
    {
        return [window = window, features = features, generation = generation, destination] {
            const std::shared_ptr<MacFeatureStore> store = features.lock();
            const std::shared_ptr<MacWindowModel> target = window.lock();
            if (store && !store->isInvalidated() && target) {
                target->submitAction(MacWindowAction{MacWindowAction::SelectDestination{destination, generation}});
            }
        };
    }
    /// The store while it is in use.
    std::shared_ptr<MacFeatureStore> store() const
    {
        std::shared_ptr<MacFeatureStore> store = features.lock();
        return store && !store->isInvalidated() ? store : nullptr;
    }
};

} // namespace Vantrel::Desktop
