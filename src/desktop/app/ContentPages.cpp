/*
 * Decides which page a library window shows for a pushed route or for a root destination. The
 * constructor has each feature register its pages, some in the route registry, some in the root
 * registry and some in both. A pushed page is then wrapped in a common outer page that also
 * receives the route, while a root page is returned as registered, or as a placeholder if there is
 * none.
 */
#include "desktop/app/ContentPages.h"

#include "desktop/admin/AdminConsolePageRoute.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/screens/BrowsePageRoutes.h"
#include "desktop/screens/LiveTVPageRoute.h"
#include "desktop/screens/MovieDatabasePageRoutes.h"
#include "desktop/screens/MovieDetailPageRoute.h"
#include "desktop/screens/PersonalPageRoutes.h"
#include "desktop/screens/PreferencesPageRoute.h"
#include "desktop/screens/ProfilePageRoute.h"
#include "desktop/screens/ShowDetailPageRoute.h"
#include "shell/window/MacFeatureStore.h"

#include <QtCore/QVariant>

#include <string>

namespace Vantrel::Desktop {

namespace {

const QUrl routePageURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/ContentRoutePage.qml")};
const QUrl destinationPlaceholderURL{QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DestinationPlaceholder.qml")};

} // namespace

// Routes are keyed by kind alone, so two routes of one kind lead to the same registration and
// differ in the route handed to it.
ContentPages::ContentPages(std::shared_ptr<MacFeatureStore> features, std::shared_ptr<MacWindowModel> window,
                           std::optional<std::uint64_t> generation)
    : registry_([](const MacContentRoute& route) { return std::string(kindName(route.kind())); }),
      roots_([](const AppRootDestination& destination) { return std::string(rawValue(destination)); })
{
    addProfilePage(registry_, window, features, generation);
    addPreferencesPage(registry_, window, features);
    addBrowsePages(registry_, roots_, window, features, generation);
    addPersonalPages(registry_, roots_, window, features, generation);
    addLiveTVPage(roots_, window, features);
    addMovieDetailPage(registry_, window, features, generation);
    addShowDetailPage(registry_, window, features, generation);
    addDownloadsPage(registry_, window, features);
    addMovieDatabasePages(registry_, window, features, generation);
    addPersonPage(registry_, window, features, generation);
    addAdminConsolePage(registry_, window, features, generation);
}

NavigationPage ContentPages::page(const MacContentRoute& route) const
{
    // Not const, because its adapter is moved into the outer page below. The inner address and
    // properties travel as plain properties of that outer page.
    NavigationPage inner = registry_.page(route);
    return NavigationPage(routePageURL,
                          {{QStringLiteral("page"), inner.url},
                           {QStringLiteral("pageProperties"), inner.properties},
                           {QStringLiteral("contentRoute"), QVariant::fromValue(route)}},
                          std::move(inner.adapter));
}

NavigationPage ContentPages::rootPage(AppRootDestination destination) const
{
    if (roots_.contains(destination)) {
        return roots_.page(destination);
    }
    // No adapter goes with the placeholder; the two properties are all it is given.
    return NavigationPage(destinationPlaceholderURL,
                          {{QStringLiteral("destination"), toQt(rawValue(destination))}, {QStringLiteral("title"), toQt(title(destination))}});
}

DestinationBuilder<MacContentRoute> ContentPages::builder() const
{
    // Captures a copy of the pages, so the returned function stays usable after this object is
    // gone. Capturing this instead would leave it dangling.
    return [pages = *this](const MacContentRoute& route) { return pages.page(route); };
}

} // namespace Vantrel::Desktop
