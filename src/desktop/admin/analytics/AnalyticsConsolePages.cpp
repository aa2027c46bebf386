#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsOverviewScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QUrl>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

QUrl analyticsConsolePageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

std::string analyticsRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

} // namespace

void addAnalyticsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const auto navigate = adminConsoleNavigator(console);

    registry.add(analyticsRowKey(MacAdminPageKind::usageOverview), analyticsConsolePageURL("MacAdminOverviewPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     auto model = store->cached<AdminAnalyticsOverviewViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [] { return std::make_shared<AdminAnalyticsOverviewViewModel>(); });
                     return std::make_unique<AdminAnalyticsOverviewScreen>(std::move(model), ModelOwnership::shared,
                                                                           navigate);
                 });
    registry.add(analyticsRowKey(MacAdminPageKind::catalogInsights), analyticsConsolePageURL("MacAdminCatalogPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     auto model = store->cached<AdminAnalyticsContentViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [] { return std::make_shared<AdminAnalyticsContentViewModel>(); });
                     return std::make_unique<AdminAnalyticsCatalogScreen>(std::move(model), ModelOwnership::shared,
                                                                          navigate);
                 });
}

} // namespace Vantrel::Desktop
