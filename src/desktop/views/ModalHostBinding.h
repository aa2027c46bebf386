#pragma once

#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/presentation/Observable.h"
#include "desktop/views/ModalHost.h"

#include <functional>
#include <memory>
#include <optional>

namespace Vantrel::Desktop {

/// Makes `host` follow `coordinator`'s presented route, `pageFor` building the page of a route
/// (a URL, or a `NavigationPage` with properties and an adapter), and report dismissals to
/// `container`. The subscription ends the following; keep it
/// no longer than `host`.
template <Architecture::Route R>
[[nodiscard]] Architecture::Subscription bindModalHost(ModalHost& host, std::shared_ptr<Architecture::ModalCoordinator<R>> coordinator,
                                                       Architecture::ModalContainer container, std::function<NavigationPage(const R&)> pageFor)
{
    auto flag = coordinator->isPresentedBinding();
    host.configure(container.style() == Architecture::ModalContainer::Style::fullScreenCover,
                   [flag] {
                       if (flag.get()) {
                           flag.set(false);
                       }
                   },
                   [container] { container.handleDismiss(); });
    auto follow = [&host, pageFor = std::move(pageFor)](const std::optional<R>& route) { host.show(route ? pageFor(*route) : NavigationPage()); };
    follow(coordinator->presentedRoute().get());
    return coordinator->presentedRoute().observe(std::move(follow));
}

} // namespace Vantrel::Desktop
