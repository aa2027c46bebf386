#pragma once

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

/// The library window's "admin" row: the console page over the window's console model, made
/// (by `adminConsoleModel`) only while the store is live and the user is an administrator;
/// otherwise the page shows the access page over no model.
void addAdminConsolePage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                         std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation);

} // namespace Vantrel::Desktop
