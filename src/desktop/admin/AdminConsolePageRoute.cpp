/*
 * Registers the library window's admin page and builds its screen when the route is opened. The
 * window and store are held weakly, so the registry row does not prolong their lives, and both are
 * looked up anew for each page.
 */
#include "desktop/admin/AdminConsolePageRoute.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "shell/window/MacFeatureStore.h"
#include "shell/window/MacWindowModel.h"

#include <QtCore/QUrl>

#include <string>

namespace Vantrel::Desktop {

void addAdminConsolePage(PageRegistry<MacContentRoute>& registry, std::weak_ptr<MacWindowModel> window,
                         std::weak_ptr<MacFeatureStore> features, std::optional<std::uint64_t> generation)
{
    registry.add(std::string(kindName(MacContentRoute::Kind::admin)),
                 QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminConsolePage.qml")),
                 [window, features, generation](const MacContentRoute&) -> std::unique_ptr<QObject> {
                     const std::shared_ptr<MacWindowModel> shown = window.lock();
                     const std::shared_ptr<MacFeatureStore> store = features.lock();
                     // Only the window's own, live store makes the console model.
                     std::shared_ptr<MacAdminNavigationViewModel> console =
                         shown && store && shown->features().get() == store ? adminConsoleModel(shown, generation) : nullptr;
                     // The screen is made even when the model is null. It also receives the two
                     // page builders as plain functions, through which it can ask for route pages
                     // and the home page.
                     return std::make_unique<AdminConsoleScreen>(std::move(console), window, adminConsoleRoutePage,
                                                                 adminConsoleHomePage);
                 });
}

} // namespace Vantrel::Desktop
