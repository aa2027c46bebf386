/*
 * Registers the console's analytics pages: usage overview, catalog, movie, show and episode
 * insights, the error list and the error report. A factory resolves its route to a model key, asks
 * the store for the model under that key with a maker for a new one, and wraps the model in a
 * screen adapter. What a page needs beyond its model, such as the browse state or an episode's
 * show, is read from the store or the route when the page is built.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "desktop/admin/analytics/AdminAnalyticsCatalogScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsErrorScreens.h"
#include "desktop/admin/analytics/AdminAnalyticsOverviewScreen.h"
#include "desktop/admin/analytics/AdminAnalyticsTitleScreens.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

// Takes a bare file name, not a path: "MacAdminCatalogPage.qml" gives
// "qrc:/qt/qml/Vantrel/Desktop/qml/MacAdminCatalogPage.qml".
QUrl analyticsConsolePageURL(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/") + QLatin1String(file));
}

// The registry key of a page is its kind's name, copied into a string of its own.
std::string analyticsRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

/// Remembers an episode of a show's list, with the show it was picked on, and opens its
/// insights (nothing once the show's model is gone).
AdminAnalyticsShowScreen::SelectEpisode analyticsEpisodeSelection(AdminConsoleSelection selection,
                                                                  std::weak_ptr<AdminAnalyticsShowDetailViewModel> show)
{
    // The handler holds the show's model weakly, so a screen that keeps the handler does not
    // extend the model's life through it. The episode arrives by reference and is used only during
    // the call.
    return [selection = std::move(selection), show = std::move(show)](const AdminContentEpisodeListItem& episode) {
        // Locking gives a strong reference for the length of the call, so the model cannot be
        // destroyed while the selection reads it.
        if (const std::shared_ptr<AdminAnalyticsShowDetailViewModel> showModel = show.lock()) {
            selectContentEpisode(selection, *showModel, episode);
        }
    };
}

} // namespace

void addAnalyticsConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    // Each factory below captures its own copy of this pointer, which keeps the store alive for as
    // long as the registry holds the factory.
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
                     // The browse state is taken from the store by route and handed over beside
                     // the model, so it is not part of what the model's maker creates.
                     return std::make_unique<AdminAnalyticsCatalogScreen>(std::move(model), ModelOwnership::shared,
                                                                          navigate, store->browseState(route));
                 });
    const AnalyticsOpenContent openContent = adminConsoleContentOpener(console);
    const AdminConsoleSelection selection = adminConsoleSelection(console);
    registry.add(analyticsRowKey(MacAdminPageKind::movieInsights), analyticsConsolePageURL("MacAdminMovieInsightsPage.qml"),
                 [store, navigate, openContent](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // A route to this page must carry an id, because it is read here without a
                     // test. The same holds for the show, episode and error report pages below.
                     const boost::uuids::uuid movieID = *route.uuid();
                     // The maker captures the id by value and needs nothing else from the route;
                     // the id must belong to the same route as the key, or the kept model would
                     // describe another movie.
                     auto model = store->cached<AdminAnalyticsMovieDetailViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [movieID] { return std::make_shared<AdminAnalyticsMovieDetailViewModel>(movieID); });
                     return std::make_unique<AdminAnalyticsMovieScreen>(std::move(model), ModelOwnership::shared, navigate,
                                                                        openContent);
                 });
    registry.add(analyticsRowKey(MacAdminPageKind::showInsights), analyticsConsolePageURL("MacAdminShowInsightsPage.qml"),
                 [store, selection, openContent](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const boost::uuids::uuid showID = *route.uuid();
                     auto model = store->cached<AdminAnalyticsShowDetailViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [showID] { return std::make_shared<AdminAnalyticsShowDetailViewModel>(showID); });
                     // Must come before the model is moved into the screen: after the move `model`
                     // is empty, and a weak pointer taken from it could never be locked, so
                     // picking an episode would do nothing.
                     auto select = analyticsEpisodeSelection(selection, model);
                     return std::make_unique<AdminAnalyticsShowScreen>(std::move(model), ModelOwnership::shared,
                                                                       std::move(select), openContent);
                 });
    // Resolved only while the store remembers the episode (else the unavailable page shows).
    registry.add(analyticsRowKey(MacAdminPageKind::episodeInsights), analyticsConsolePageURL("MacAdminEpisodeInsightsPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const boost::uuids::uuid id = *route.uuid();
                     const auto remembered = store->episodes->find(id);
                     // Copies the remembered episode, so the model's maker does not depend on the
                     // store's map staying unchanged. If the map has no entry, the stand-alone
                     // item carries the id and no other value.
                     const AdminContentEpisodeListItem episode =
                         remembered != store->episodes->end()
                             ? remembered->second
                             : AdminContentEpisodeListItem(id, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                           std::nullopt, std::nullopt, std::nullopt);
                     auto model = store->cached<AdminAnalyticsEpisodeDetailViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [episode] { return std::make_shared<AdminAnalyticsEpisodeDetailViewModel>(episode); });
                     // The show is looked up apart from the episode, under the same episode id,
                     // and stays empty when the store has no context for it. The page is still
                     // built then, only without a show.
                     std::optional<EpisodeInsightsShow> show;
                     if (const auto context = store->episodeContexts->find(id); context != store->episodeContexts->end()) {
                         show = EpisodeInsightsShow{context->second.showID, context->second.title};
                     }
                     return std::make_unique<AdminAnalyticsEpisodeScreen>(std::move(model), ModelOwnership::shared,
                                                                          std::move(show), navigate);
                 });
    registry.add(analyticsRowKey(MacAdminPageKind::errors), analyticsConsolePageURL("MacAdminIssuesPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // The maker captures nothing: unlike the report page's model, this one is not
                     // tied to an id from the route.
                     auto model = store->cached<AdminAnalyticsErrorsViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [] { return std::make_shared<AdminAnalyticsErrorsViewModel>(); });
                     return std::make_unique<AdminAnalyticsIssuesScreen>(std::move(model), ModelOwnership::shared, navigate);
                 });
    // Both routes of a report share the one model under its "error:" key.
    registry.add(analyticsRowKey(MacAdminPageKind::errorDetail), analyticsConsolePageURL("MacAdminErrorReportPage.qml"),
                 [store, navigate](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     const boost::uuids::uuid errorID = *route.uuid();
                     // The id alone goes into the model, not the kind of route, so the model is
                     // the same whichever of the two routes asks for it first.
                     auto model = store->cached<AdminAnalyticsErrorDetailViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [errorID] { return std::make_shared<AdminAnalyticsErrorDetailViewModel>(errorID); });
                     // The difference between the two routes is kept in the screen: it is true for
                     // the analyticsErrorDiagnostics route and false for the other, while the
                     // shared model stays unaware of it.
                     const bool diagnosticsOnly = route.kind() == AdminNavigationRoute::Kind::analyticsErrorDiagnostics;
                     return std::make_unique<AdminAnalyticsErrorReportScreen>(std::move(model), ModelOwnership::shared,
                                                                              diagnosticsOnly, navigate);
                 });
}

} // namespace Vantrel::Desktop
