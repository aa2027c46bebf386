/*
 * Registers the console's activity feed, single activity entry and playback history pages. Each
 * registration ties a page kind's name to a QML file and to a factory that builds the page's
 * adapter from a route. The feed and the history get their models through the store, under the key
 * the route resolves to, while the entry page shows a value the store has remembered.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "desktop/admin/analytics/AdminActivityEntryScreen.h"
#include "desktop/admin/analytics/AdminActivityFeedScreen.h"
#include "desktop/admin/analytics/AdminPlaybackHistoryScreen.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QUrl>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

// Builds the resource address of a page from its bare file name: "MacAdminActivityPage.qml" gives
// "qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminActivityPage.qml".
QUrl activityConsolePageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

std::string activityRowKey(MacAdminPageKind kind) { return std::string(pageKindName(kind)); }

} // namespace

void addAnalyticsActivityConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    // The factories capture this pointer, the selection and the navigator by value, because the
    // registry can call them after this function has returned.
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const auto navigate = adminConsoleNavigator(console);
    const AdminConsoleSelection selection = adminConsoleSelection(console);

    registry.add(activityRowKey(MacAdminPageKind::activity), activityConsolePageURL("MacAdminActivityPage.qml"),
                 [store, selection](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     auto model = store->cached<AdminAnalyticsActivityViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [] { return std::make_shared<AdminAnalyticsActivityViewModel>(); });
                     // An entry is remembered before its page opens.
                     return std::make_unique<AdminActivityFeedScreen>(
                         std::move(model), ModelOwnership::shared,
                         [selection](const AdminActivityItem& item) { selectActivity(selection, item); });
                 });
    registry.add(activityRowKey(MacAdminPageKind::activityDetail),
                 activityConsolePageURL("MacAdminActivityDetailPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // The route resolves to this page only while the store remembers the entry.
                     const auto& kept = store->activities.get();
                     // A route without an id is looked up as the nil id, so it takes the same
                     // not-found path as an entry the store has dropped.
                     const auto found = kept.find(route.uuid().value_or(boost::uuids::uuid{}));
                     if (found == kept.end()) {
                         return nullptr;
                     }
                     return std::make_unique<AdminActivityEntryScreen>(found->second, navigate);
                 });
    registry.add(activityRowKey(MacAdminPageKind::playbackHistory),
                 activityConsolePageURL("MacAdminPlaybackHistoryPage.qml"),
                 [store, selection, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // A route without a filter gets a default-made one. The copy lets the model's
                     // maker below hold the filter by value instead of pointing into the route.
                     const AdminNavigationRoute::PlaybackFilter scope =
                         route.playbackFilter() ? *route.playbackFilter() : AdminNavigationRoute::PlaybackFilter{};
                     // The key and the filter must come from the same route: a model made for one
                     // person's or run's playbacks would otherwise be kept under another scope's
                     // key.
                     auto model = store->cached<AdminPlaybackHistoryViewModel>(
                         resolveAdminRoute(route, *store).modelKey, [scope] {
                             return std::make_shared<AdminPlaybackHistoryViewModel>(scope.userID, scope.sessionID,
                                                                                    scope.appSessionID);
                         });
                     return std::make_unique<AdminPlaybackHistoryScreen>(
                         std::move(model), ModelOwnership::shared,
                         [selection](const AdminUserSessionTimelineEvent& event) { selectEvent(selection, event); },
                         navigate);
                 });
}

} // namespace Vantrel::Desktop
