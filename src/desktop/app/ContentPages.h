#pragma once

#include "desktop/views/NavigationHostBinding.h"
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

/// The pages of a library window's pushed routes: a registry from route kind to page and
/// adapter factory over the window's feature store (kinds whose screen is not built yet show
/// the empty placeholder), each page set in a `ContentRoutePage.qml` that writes the route as
/// the scroll-position route of its subtree.
class ContentPages {
public:
    /// `window` and `generation` (the library build) serve the pages that act on their window.
    explicit ContentPages(std::shared_ptr<MacFeatureStore> features, std::shared_ptr<MacWindowModel> window = nullptr,
                          std::optional<std::uint64_t> generation = std::nullopt);

    const PageRegistry<MacContentRoute>& registry() const noexcept { return registry_; }
    /// The page of `route`, set in its route page.
    NavigationPage page(const MacContentRoute& route) const;
    DestinationBuilder<MacContentRoute> builder() const;

private:
    PageRegistry<MacContentRoute> registry_;
};

} // namespace Vantrel::Desktop
