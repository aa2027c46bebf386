/*
 * Registers the admin console's pages for user sessions: the session list, one session's detail,
 * one app run and one timeline event. Each registration pairs a key and a QML address with a
 * factory that turns a route into the object behind the page. The list and detail factories take
 * view models from the presentation store's cache, while the run and event factories only look up
 * values that the store already holds. The detail page receives the two selection callbacks, so
 * what is opened there can later be found by the id in the route.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "desktop/admin/analytics/AdminSessionScreens.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QUrl>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

// The file name is appended as Latin-1, so "MacAdminAppRunPage.qml" gives
// "qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminAppRunPage.qml".
QUrl sessionConsolePageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

std::string sessionRowKey(MacAdminPageKind kind) { return std::string(pageKindName(kind)); }

} // namespace

void addAnalyticsSessionConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    // The factories can run after this function has returned, so they capture by value; their
    // shared pointer keeps the store alive for as long as they exist.
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const auto navigate = adminConsoleNavigator(console);
    // A run or event the user opens is kept in the store's selections, then its page opens.
    const AdminConsoleSelection selection = adminConsoleSelection(console);
    // The Desktop:: qualifier is needed: inside this initializer the bare name would mean the
    // lambda variable that is still being declared.
    const auto selectRun = [selection](const AdminClientAppSessionSummary& run) { Desktop::selectRun(selection, run); };
    const auto selectEvent = [selection](const AdminUserSessionTimelineEvent& event) {
        Desktop::selectEvent(selection, event);
    };

    registry.add(sessionRowKey(MacAdminPageKind::sessions), sessionConsolePageURL("MacAdminSessionsPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // One person's history, or every person's.
                     const std::optional<boost::uuids::uuid> person =
                         route.uuid() ? std::optional<boost::uuids::uuid>(*route.uuid()) : std::nullopt;
                     auto model = store->cached<AdminAnalyticsUserSessionsViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [person] { return std::make_shared<AdminAnalyticsUserSessionsViewModel>(person); });
                     return std::make_unique<AdminSessionsScreen>(std::move(model), ModelOwnership::shared, navigate);
                 });
    registry.add(sessionRowKey(MacAdminPageKind::sessionDetail), sessionConsolePageURL("MacAdminSessionDetailPage.qml"),
                 [store, navigate, selectRun, selectEvent](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // A detail route has to carry an id, whereas the list route above may leave
                     // it out to mean everyone.
                     const boost::uuids::uuid session = *route.uuid();
                     auto model = store->cached<AdminAnalyticsUserSessionDetailViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [session] { return std::make_shared<AdminAnalyticsUserSessionDetailViewModel>(session); });
                     return std::make_unique<AdminSessionDetailScreen>(std::move(model), ModelOwnership::shared,
                                                                       navigate, selectRun, selectEvent);
                 });
    registry.add(sessionRowKey(MacAdminPageKind::sessionRun), sessionConsolePageURL("MacAdminAppRunPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const auto& runs = store->runs.get();
                     const auto kept = runs.find(*route.uuid());
                     // Nothing is fetched here: a run that is not among the kept ones gives no
                     // page object.
                     if (kept == runs.end()) {
                         return nullptr;
                     }
                     return std::make_unique<AdminSessionRunValues>(kept->second, navigate);
                 });
    registry.add(sessionRowKey(MacAdminPageKind::sessionEvent), sessionConsolePageURL("MacAdminSessionEventPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const auto& events = store->events.get();
                     const auto kept = events.find(*route.uuid());
                     // As with runs, an event can be shown only while the store still keeps it
                     // under the route's id.
                     if (kept == events.end()) {
                         return nullptr;
                     }
                     return std::make_unique<AdminSessionEventValues>(kept->second, navigate);
                 });
}

} // namespace Vantrel::Desktop
