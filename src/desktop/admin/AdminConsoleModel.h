#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {
class MacAdminNavigationViewModel;
class MacFeatureStore;
class MacWindowModel;
} // namespace Vantrel

namespace Vantrel::Desktop {

/// The feature store's key of the admin console's navigation model.
inline const std::string adminConsoleFeatureKey = "admin";

/// The window's console model, made here and nowhere else: the feature store's model under
/// "admin", made with the window's session, the configuration's default locale, the store's
/// dependency context and a new-route handler that discards the window's forward history (with
/// the library's `generation`) while the console is the top route of the current destination.
/// Null, making nothing, when the window has no live store or the signed-in user is no
/// administrator; the store retires the model when it is invalidated.
std::shared_ptr<MacAdminNavigationViewModel> adminConsoleModel(const std::shared_ptr<MacWindowModel>& window,
                                                               std::optional<std::uint64_t> generation);

/// The console model the window's live store already holds, else null; makes nothing.
std::shared_ptr<MacAdminNavigationViewModel> existingAdminConsoleModel(const MacWindowModel& window);

/// Whether the console is the top route of the window's current destination.
bool adminConsoleIsTopRoute(const MacWindowModel& window);

/// The configuration's default locale, absent when it has none.
std::optional<std::string> adminConsoleLocale(const MacWindowModel& window);

} // namespace Vantrel::Desktop
