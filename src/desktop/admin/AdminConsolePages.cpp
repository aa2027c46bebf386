#include "desktop/admin/AdminConsolePages.h"

#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/PageRegistry.h"

#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <string>

namespace Vantrel::Desktop {

namespace {

const QUrl adminConsoleRoutePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminConsoleRoutePage.qml")};
const QUrl adminConsoleHomePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/AdminHomePage.qml")};

} // namespace

NavigationPage adminConsoleRoutePage(AdminConsoleScreen& console, const AdminNavigationRoute& route)
{
    const PageRegistry<AdminNavigationRoute> registry(
        [](const AdminNavigationRoute& shown) { return std::string(kindName(shown.kind())); });
    NavigationPage inner = registry.page(route);
    return NavigationPage(adminConsoleRoutePageURL,
                          {{QStringLiteral("page"), inner.url},
                           {QStringLiteral("pageProperties"), inner.properties},
                           {QStringLiteral("routeID"), toQt(route.id())},
                           {QStringLiteral("console"), QVariant::fromValue(&console)}},
                          std::move(inner.adapter));
}

NavigationPage adminConsoleHomePage(AdminConsoleScreen& console)
{
    return NavigationPage(adminConsoleHomePageURL, {{QStringLiteral("console"), QVariant::fromValue(&console)}});
}

} // namespace Vantrel::Desktop
