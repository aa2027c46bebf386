#pragma once

#include "desktop/views/NavigationHostBinding.h"
#include "client/app/AppRootDestination.h"
#include "desktop/views/PageRegistry.h"
#include "shell/model/MacContentRoute.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Vantrel {
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The pages of a library window over the window's feature store: a registry from route kind
/// to page and adapter factory for the pushed routes (kinds whose screen is not built yet show
/// the empty placeholder), each page set in a `ContentRoutePage.qml` that writes the route as
/// the scroll-position route of its subtree; and one from root destination to the root page of
/// its stack (destinations whose screen is not built yet show their title).
class ContentPages {
public:
    /// `window` and `generation` (the library build) serve the pages that act on their window.
    explicit ContentPages(std::shared_ptr<MacFeatureStore> features, std::shared_ptr<MacWindowModel> window = nullptr,
                          std::optional<std::uint64_t> generation = std::nullopt);

    const PageRegistry<MacContentRoute>& registry() const noexcept { return registry_; }
    const PageRegistry<AppRootDestination>& rootRegistry() const noexcept { return roots_; }
    /// The page of `route`, set in its route page.
    NavigationPage page(const MacContentRoute& route) const;
    DestinationBuilder<MacContentRoute> builder() const;
    /// The root page of `destination`'s stack.
    NavigationPage rootPage(AppRootDestination destination) const;

private:
    PageRegistry<MacContentRoute> registry_;
    PageRegistry<AppRootDestination> roots_;
};

} // namespace Vantrel::Desktop
