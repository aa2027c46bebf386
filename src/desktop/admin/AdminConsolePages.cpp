/*
 * Builds the pages shown inside the admin console, from a route to a QML URL with its properties
 * and adapter. A route is first resolved to a page kind, whose name is the key of a registry row,
 * and the row's factory then makes the adapter. The page found is wrapped in an outer route page.
 * Adapters and callbacks carry the context ID read when they were made, and the console receives
 * it back with each request.
 */
#include "desktop/admin/AdminConsolePages.h"

#include "desktop/admin/AdminConsoleLinks.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminHomeScreen.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/PageRegistry.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <string>

namespace Vantrel::Desktop {

namespace {

const QUrl adminConsoleRoutePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminConsoleRoutePage.qml")};
const QUrl adminConsoleHomePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminHomePage.qml")};
const QUrl adminDirectoryPageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminDirectoryPage.qml")};
const QUrl adminUnavailablePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminUnavailablePage.qml")};

} // namespace

// The context is read now, when the callback is made, and not when it runs. If the console has
// moved to another context since, navigate still receives the old ID and can tell the request is
// outdated.
std::function<void(const AdminNavigationRoute&)> adminConsoleNavigator(AdminConsoleScreen& console)
{
    return [owner = QPointer<AdminConsoleScreen>(&console), context = console.pagesContextID()](
               const AdminNavigationRoute& route) {
        if (owner) {
            owner->navigate(route, context);
        }
    };
}

// Works like adminConsoleNavigator, with the context fixed at creation, but hands the destination
// to openContent.
std::function<void(const MacAdminContentDestination&)> adminConsoleContentOpener(AdminConsoleScreen& console)
{
    return [owner = QPointer<AdminConsoleScreen>(&console), context = console.pagesContextID()](
               const MacAdminContentDestination& destination) {
        if (owner) {
            owner->openContent(destination, context);
        }
    };
}

PageRegistry<AdminNavigationRoute> adminConsolePageRegistry(AdminConsoleScreen& console)
{
    // The key function below captures this shared pointer, so the registry keeps the store alive
    // for as long as it exists.
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    PageRegistry<AdminNavigationRoute> registry([store](const AdminNavigationRoute& route) {
        // Without a store no route can be resolved, so all of them go to one key. The literal must
        // equal the name that pageKindName gives the unavailable kind, under which that row is
        // added below.
        return store ? std::string(pageKindName(resolveAdminRoute(route, *store).page)) : std::string("unavailable");
    });
    QPointer<AdminConsoleScreen> owner(&console);
    const boost::uuids::uuid context = console.pagesContextID();
    // The route's kind name becomes the section that adminDirectoryEntries matches. The final
    // false means these pages offer no way back, so goBack does nothing on them.
    registry.add(std::string(pageKindName(MacAdminPageKind::directory)), adminDirectoryPageURL,
                 [owner, context](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     return std::make_unique<AdminConsoleLinks>(owner.data(), context, toQt(kindName(route.kind())), false);
                 });
    // The final true lets this page return to its parent, which a directory page cannot.
    registry.add(std::string(pageKindName(MacAdminPageKind::unavailable)), adminUnavailablePageURL,
                 [owner, context](const AdminNavigationRoute&) -> std::unique_ptr<QObject> {
                     return std::make_unique<AdminConsoleLinks>(owner.data(), context, QString(), true);
                 });
    // These rows take their models from the store, so without one only the directory and
    // unavailable rows are registered.
    if (store) {
        addAnalyticsConsolePages(registry, console);
        addAnalyticsSessionConsolePages(registry, console);
        addAnalyticsActivityConsolePages(registry, console);
        addAcquisitionConsolePages(registry, console);
        addPeopleConsolePages(registry, console);
        addSystemConsolePages(registry, console);
        addRequestsConsolePages(registry, console);
    }
    return registry;
}

NavigationPage adminConsoleRoutePage(AdminConsoleScreen& console, const AdminNavigationRoute& route)
{
    // Passes the registry builder as a function, so the console decides when to build the
    // registry.
    NavigationPage inner = console.registeredPage(route, adminConsolePageRegistry);
    // The inner page travels as properties of the outer one, while its adapter becomes the outer
    // page's adapter. Only the adapter member is moved from, so reading url and properties in the
    // same call does not depend on argument order. The console is passed as a bare pointer,
    // without ownership.
    return NavigationPage(adminConsoleRoutePageURL,
                          {{QStringLiteral("page"), inner.url},
                           {QStringLiteral("pageProperties"), inner.properties},
                           {QStringLiteral("routeID"), toQt(route.id())},
                           {QStringLiteral("consoleScreen"), QVariant::fromValue(&console)}},
                          std::move(inner.adapter));
}

NavigationPage adminConsoleHomePage(AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    // With no store there is no server-control model to show, so the home page is returned without
    // an adapter.
    if (!store) {
        return NavigationPage(adminConsoleHomePageURL);
    }
    QString locale = console.localeName();
    return NavigationPage(adminConsoleHomePageURL, {},
                          std::make_unique<AdminHomeScreen>(store->system, &console, console.pagesContextID(), locale));
}

} // namespace Vantrel::Desktop
