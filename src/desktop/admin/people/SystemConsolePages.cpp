/*
 * Registers the admin console's system page. The registry gets a page URL and a factory; when the
 * factory runs, it gathers the clock, the locale and a lazy source for the removal form's model,
 * and builds the screen over the store's system model. The store is the shared state: the factory
 * holds it strongly, while the removal source holds it weakly and asks it for the cached model on
 * each call.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/people/AdminSystemScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include "architecture/di/DependencyKeys.h"
#include "client/presentation/admin/operations/AdminRemoveShowViewModel.h"

#include <QtCore/QUrl>

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Desktop {

// Reads the store and locale once, at registration, and copies both into the factory, so the
// factory does not refer back to the console when it runs later.
void addSystemConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const QString locale = console.localeName();
    registry.add(std::string(pageKindName(MacAdminPageKind::system)),
                 QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminSystemPage.qml")),
                 [store, locale](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     // The removal form sits beside the long-lived server control in the page cache,
                     // made with the console's locale ("en-US"), so reopening the sheet shows it as
                     // it was left until the store lets it go.
                     const std::weak_ptr<MacAdminPresentationStore> weakStore = store;
                     // replace() edits in place, so it works on a copy: "en_US" becomes "en-US"
                     // for the removal model, while inputs.locale below keeps the console's
                     // spelling.
                     std::optional<std::string> modelLocale = QString(locale).replace(QLatin1Char('_'), QLatin1Char('-')).toStdString();
                     AdminSystemScreen::Inputs inputs;
                     inputs.clock = store->context().resolve<Architecture::ClockKey>();
                     inputs.locale = locale;
                     inputs.removalModel = [weakStore, modelLocale]() -> std::shared_ptr<AdminRemoveShowViewModel> {
                         const std::shared_ptr<MacAdminPresentationStore> current = weakStore.lock();
                         // The source can be called after the store has gone; the caller then gets
                         // null and must handle having no removal model.
                         if (!current) {
                             return nullptr;
                         }
                         return current->cached<AdminRemoveShowViewModel>(
                             "removeShow", [modelLocale] { return std::make_shared<AdminRemoveShowViewModel>(modelLocale); });
                     };
                     return std::make_unique<AdminSystemScreen>(store->system, ModelOwnership::shared, std::move(inputs));
                 });
}

} // namespace Vantrel::Desktop
