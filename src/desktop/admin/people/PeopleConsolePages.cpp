/*
 * Registers three console pages, for people, a person and a person's collection, each as a key, a
 * page URL and a factory that turns a route into an adapter. The people factory builds its adapter
 * over a model cached in the presentation store. The two person factories share personPageAdapter,
 * which reads the user from the route, prepares the browse state and hands the adapter a callback
 * for the window's Refresh. That callback runs later, as collections are shown or left, so it
 * holds the stores and the console weakly and looks them up again on each call.
 */
#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"
#include "desktop/admin/AdminConsoleSelections.h"
#include "desktop/admin/people/AdminPeopleScreen.h"
#include "desktop/admin/people/AdminPersonScreen.h"
#include "shell/admin/MacAdminBrowseState.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/admin/MacAdminPresentationStore.h"
#include "shell/admin/MacAdminRefreshTarget.h"
#include "shell/admin/MacAdminRouteResolution.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>
#include <string>

namespace Vantrel::Desktop {

namespace {

std::string peopleRowKey(MacAdminPageKind kind)
{
    return std::string(pageKindName(kind));
}

/// The person's pages: the person page, or one of the two collection pages ("progress", which
/// starts on movie progress, or "watchlist", which starts a new browse state on the movie
/// watchlist).
/// The window's Refresh while a person's collections section is shown: the collection's reload,
/// published for the console (its own publication of the route replaces it when the page
/// changes); when the section goes, the route's reload again.
std::function<void(std::optional<AdminPersonCollection>, QQuickItem*)>
focusedCollectionRefresh(std::weak_ptr<MacAdminPresentationStore> weakStore, std::weak_ptr<SessionStore> sessions,
                         AdminNavigationRoute route, QPointer<AdminConsoleScreen> console)
{
    return [weakStore = std::move(weakStore), sessions = std::move(sessions), route = std::move(route),
            console](std::optional<AdminPersonCollection> collection, QQuickItem* shownIn) {
        // Everything is looked up at call time, because the store, console or window may have gone
        // since the page was made. If any is missing, or the window has no admin value, what was
        // published before stays untouched.
        const std::shared_ptr<MacAdminPresentationStore> store = weakStore.lock();
        FocusedWindowValues* values = shownIn ? FocusedWindowValues::find(shownIn->window()) : nullptr;
        const std::optional<boost::uuids::uuid> userID = route.uuid();
        if (!store || !console || !values || !values->admin() || !userID) {
            return;
        }
        // Starts as the whole route, so a call without a collection restores the route's reload; a
        // call with one narrows the request to that user's collection.
        MacAdminRefreshTarget::Request request = route;
        if (collection) {
            request = MacAdminRefreshTarget::Collection{*userID, *collection};
        }
        std::optional<MacAdminRefreshTarget> target =
            MacAdminRefreshTarget::make(store, sessions.lock(), std::move(request));
        // The window's admin value is passed back unchanged, so this call replaces just the
        // refresh target. When no target could be made, null is published, which also removes the
        // earlier one instead of leaving a stale reload behind.
        values->publishAdmin(console.data(), values->admin(),
                             target ? std::make_shared<MacAdminRefreshTarget>(std::move(*target)) : nullptr);
    };
}

// Builds the adapter for both person pages; the route's kind, not the registry key, decides which
// collection page it opens on. A route without a user ID gives null, so the caller must expect no
// adapter.
std::unique_ptr<QObject> personPageAdapter(const std::shared_ptr<MacAdminPresentationStore>& store, const std::shared_ptr<SessionStore>& sessions,
                                           const AdminNavigationRoute& route,
                                           const std::function<void(const AdminNavigationRoute&)>& navigate,
                                           const std::function<void(const MacAdminContentDestination&)>& openContent,
                                           const QPointer<AdminConsoleScreen>& console)
{
    const std::optional<boost::uuids::uuid> userID = route.uuid();
    if (!userID) {
        return nullptr;
    }
    std::shared_ptr<MacAdminBrowseState> browse = store->browseState(route);
    QString collectionPage;
    if (route.kind() == AdminNavigationRoute::Kind::analyticsUserProgress) {
        collectionPage = QStringLiteral("progress");
    } else if (route.kind() == AdminNavigationRoute::Kind::analyticsUserWatchlist) {
        collectionPage = QStringLiteral("watchlist");
        // Just a state standing on movieProgress is moved to the movie watchlist. Any other
        // collection is kept, so a watchlist route whose browse state was left on a different
        // collection reopens there.
        if (browse->collection.get() == AdminPersonCollection::movieProgress) {
            browse->collection.set(AdminPersonCollection::watchlistMovies);
        }
    }
    // browse is moved from here, so the collection has to be settled before this line.
    AdminPersonScreen::Inputs inputs{std::move(browse), navigate, openContent,
                                     focusedCollectionRefresh(store, sessions, route, console),
                                     collectionPage};
    // The model comes from the store and is marked shared, so the adapter is one of its users and
    // not its sole owner.
    return std::make_unique<AdminPersonScreen>(store->person(*userID, sessions), ModelOwnership::shared,
                                               std::move(inputs));
}

} // namespace

void addPeopleConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    const std::shared_ptr<MacAdminPresentationStore> store = console.store();
    const auto navigate = adminConsoleNavigator(console);
    const auto openContent = adminConsoleContentOpener(console);
    const AdminConsoleSelection selection = adminConsoleSelection(console);
    // For the callback handed to the people adapter, which should not keep the store alive by
    // itself; the factories below capture the strong pointer.
    const std::weak_ptr<MacAdminPresentationStore> weakStore = store;
    // Held weakly: the pages of a context must not keep a signed-out session's store.
    const std::weak_ptr<SessionStore> sessions = console.sessionStore();
    const QPointer<AdminConsoleScreen> consolePointer(&console);

    registry.add(peopleRowKey(MacAdminPageKind::people), adminPeoplePageURL,
                 [store, selection, weakStore](const AdminNavigationRoute& route) -> std::unique_ptr<QObject> {
                     // The key comes from the resolved route, so opening the same route again
                     // finds the cached model with what it has loaded; the lambda supplies one
                     // when the cache has none.
                     auto model = store->cached<AdminAnalyticsUsersViewModel>(
                         resolveAdminRoute(route, *store).modelKey,
                         [] { return std::make_shared<AdminAnalyticsUsersViewModel>(); });
                     AdminPeopleScreen::Inputs inputs{
                         [selection](const boost::uuids::uuid& id) { selectPerson(selection, id); },
                         [weakStore]() -> std::shared_ptr<AdminUserRegistrationViewModel> {
                             // Runs when the page asks for a registration model, perhaps long
                             // after the factory returned, so the store is locked again and null
                             // is the answer once it is gone. Unlike the users model above, this
                             // one is requested without a key.
                             const std::shared_ptr<MacAdminPresentationStore> live = weakStore.lock();
                             if (!live) {
                                 return nullptr;
                             }
                             return live->make<AdminUserRegistrationViewModel>(
                                 [] { return std::make_shared<AdminUserRegistrationViewModel>(); });
                         }};
                     return std::make_unique<AdminPeopleScreen>(std::move(model), ModelOwnership::shared,
                                                                std::move(inputs));
                 });
    registry.add(peopleRowKey(MacAdminPageKind::person), adminPersonPageURL,
                 [store, navigate, openContent, sessions, consolePointer](const AdminNavigationRoute& route) {
                     // The session store is locked when a page is opened, not at registration, so
                     // a page opened after the session has gone is built with a null pointer.
                     return personPageAdapter(store, sessions.lock(), route, navigate, openContent, consolePointer);
                 });
    // Same factory body as the person page: the two entries differ in key and URL, and
    // personPageAdapter tells progress from watchlist by the route.
    registry.add(peopleRowKey(MacAdminPageKind::personCollection), adminPersonCollectionPageURL,
                 [store, navigate, openContent, sessions, consolePointer](const AdminNavigationRoute& route) {
                     return personPageAdapter(store, sessions.lock(), route, navigate, openContent, consolePointer);
                 });
}

} // namespace Vantrel::Desktop
