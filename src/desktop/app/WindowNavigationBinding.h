#pragma once

// The navigation stack of one root destination over the window model: the stack shows the
// destination's path while it is the window's current destination (nothing otherwise), and its
// Back hands the shortened path back to the window model with the generation and destination it
// was built for, so the window model's own guards decide.

#include "desktop/views/NavigationHostBinding.h"
#include "shell/window/MacWindowModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantrel::Desktop {

/// The path a stack of `destination` shows: the current path while `destination` is the current
/// destination, else none.
inline std::vector<MacContentRoute> destinationPath(const MacNavigationState& navigation, AppRootDestination destination)
{
    return navigation.destination() == destination ? navigation.path() : std::vector<MacContentRoute>{};
}

/// Makes `host` follow `destination`'s path in `window`; Back and the stack's pops go through
/// `applyNavigationStackPath(path, generation, destination)`. The subscription ends the
/// following; keep it no longer than `host`.
[[nodiscard]] inline Architecture::Subscription bindWindowNavigationHost(NavigationHost& host, const std::shared_ptr<MacWindowModel>& window,
                                                                         AppRootDestination destination, std::uint64_t generation,
                                                                         DestinationBuilder<MacContentRoute> builder)
{
    std::weak_ptr<MacWindowModel> weak = window;
    host.configure([weak, destination, generation] {
        std::shared_ptr<MacWindowModel> model = weak.lock();
        if (!model) {
            return;
        }
        std::vector<MacContentRoute> path = destinationPath(model->navigation().get(), destination);
        if (path.empty()) {
            return;
        }
        path.pop_back();
        model->applyNavigationStackPath(path, generation, destination);
    });
    auto follow = pathFollower(host, std::move(builder));
    follow(destinationPath(window->navigation().get(), destination));
    return window->navigation().observe(
        [follow = std::move(follow), destination](const MacNavigationState& navigation) { follow(destinationPath(navigation, destination)); });
}

} // namespace Vantrel::Desktop
