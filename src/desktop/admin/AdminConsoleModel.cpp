/*
 * Finds or makes the navigation model behind a window's admin console. Everything is read through
 * the window: its feature store holds the model, its application supplies session and
 * configuration, and its navigation tells whether the console is on top. Lookup and creation use
 * the same store key, so both reach the same model.
 */
#include "desktop/admin/AdminConsoleModel.h"

#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

namespace Vantrel::Desktop {

bool adminConsoleIsTopRoute(const MacWindowModel& window)
{
    // The last element of the path is the route on top; an empty path has none, and back() may not
    // be called on it.
    const auto& path = window.navigation().get().path();
    return !path.empty() && path.back() == MacContentRoute::admin();
}

std::optional<std::string> adminConsoleLocale(const MacWindowModel& window)
{
    const std::shared_ptr<const AppEnvironment> environment = window.application()->featureEnvironment();
    // An empty locale counts as none, so callers get either a usable text or nullopt.
    if (!environment || environment->configuration.defaultLocale().empty()) {
        return std::nullopt;
    }
    return environment->configuration.defaultLocale();
}

std::shared_ptr<MacAdminNavigationViewModel> existingAdminConsoleModel(const MacWindowModel& window)
{
    const std::shared_ptr<MacFeatureStore>& store = window.features().get();
    return store ? store->existing<MacAdminNavigationViewModel>(adminConsoleFeatureKey) : nullptr;
}

std::shared_ptr<MacAdminNavigationViewModel> adminConsoleModel(const std::shared_ptr<MacWindowModel>& window,
                                                               std::optional<std::uint64_t> generation)
{
    if (!window) {
        return nullptr;
    }
    const std::shared_ptr<MacFeatureStore> store = window->features().get();
    const std::optional<UserSession> session = window->application()->session().get();
    if (!store || store->isInvalidated() || !session || !session->user().isAdmin()) {
        return nullptr;
    }
    // The store keeps the model and the model keeps the handler below. A shared pointer to the
    // window there could close a ring that keeps all of them alive, so the handler holds a weak
    // one and locks it on each call.
    std::weak_ptr<MacWindowModel> weakWindow = window;
    return store->model<MacAdminNavigationViewModel>(adminConsoleFeatureKey, [&] {
        return std::make_shared<MacAdminNavigationViewModel>(
            session, adminConsoleLocale(*window), store->context(), [weakWindow, generation] {
                const std::shared_ptr<MacWindowModel> shown = weakWindow.lock();
                if (shown && adminConsoleIsTopRoute(*shown)) {
                    shown->submitAction(MacWindowAction{MacWindowAction::DiscardForwardHistory{generation}});
                }
            });
    });
}

} // namespace Vantrel::Desktop
