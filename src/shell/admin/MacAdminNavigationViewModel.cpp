/*
 * Keeps the console's page history for one signed-in administrator, together with the store of
 * page models that goes with it. Selections and deletions carry a context id and are dropped when
 * it is no longer current. `reconcile` starts a new context, history and store whenever the user,
 * the administrator right or the locale changes, and `retire` ends the model for good. After
 * navigation changes, `retainNavigation` tells the store which routes still need their models.
 */
#include "shell/admin/MacAdminNavigationViewModel.h"

#include "client/presentation/admin/people/AdminAnalyticsUsersViewModel.h"
#include "client/presentation/admin/people/AdminUserDeletedNotification.h"
#include "client/support/RandomUUID.h"

#include <algorithm>

namespace Vantrel {

using Route = AdminNavigationRoute;

MacAdminNavigationViewModel::MacAdminNavigationViewModel(std::optional<UserSession> session,
                                                         std::optional<std::string> locale,
                                                         Architecture::DependencyContext context,
                                                         std::function<void()> onNewRoute)
    : currentContextID(randomUUID()), context_(std::move(context)), onNewRoute_(std::move(onNewRoute)), locale_(locale)
{
    // Must precede `reconcile`, which retires whatever store is present before replacing it.
    store.set(std::make_shared<MacAdminPresentationStore>(locale_, context_));
    reconcile(session, locale);
    // The subscription ends with the model (or at `retire()`), so `this` outlives every call.
    deletions_ = AdminUserDeletedNotification::subscribe(
        [this](const boost::uuids::uuid& personID) { personDeleted(personID, *currentContextID); });
}

MacAdminNavigationViewModel::~MacAdminNavigationViewModel() = default;

void MacAdminNavigationViewModel::changeHistory(const std::function<void(History&)>& change)
{
    // Changed where it stands, and told on every call: a copy would cost every visit the
    // history's whole length.
    history.editInPlace([&](History& stacks) {
        change(stacks);
        return true;
    });
}

void MacAdminNavigationViewModel::reconcile(const std::optional<UserSession>& session,
                                            const std::optional<std::string>& locale)
{
    if (*retired) {
        return;
    }
    const std::optional<boost::uuids::uuid> owner =
        session ? std::optional<boost::uuids::uuid>(session->user().id()) : std::nullopt;
    const bool isAdministrator = session && session->user().isAdmin();
    // A renewed session for the same user with the same right and locale changes nothing, so the
    // history and loaded pages survive it.
    if (owner == ownerID_ && isAdministrator == *authorized && locale == locale_) {
        return;
    }
    ownerID_ = owner;
    authorized.set(isAdministrator);
    locale_ = locale;
    // Replaced before the history is cleared, so an action still holding the old id no longer
    // matches the new context.
    currentContextID.set(randomUUID());
    history.set(History());
    // This copy keeps the old store alive until the method returns, even after the field below
    // lets go of it.
    const std::shared_ptr<MacAdminPresentationStore> old = *store;
    old->retire();
    store.set(std::make_shared<MacAdminPresentationStore>(locale_, context_));
}

void MacAdminNavigationViewModel::select(const Route& route, const boost::uuids::uuid& contextID)
{
    if (!*authorized || contextID != *currentContextID) {
        return;
    }
    // Choosing the page already on screen adds no second entry, so Back never appears to do
    // nothing, and `onNewRoute_` is not called.
    if (!path().empty() && path().back() == route) {
        return;
    }
    changeHistory([&](History& h) { h.push(route); });
    retainNavigation();
    if (onNewRoute_) {
        onNewRoute_();
    }
}

bool MacAdminNavigationViewModel::belongsToPerson(const Route& route, const boost::uuids::uuid& personID)
{
    using Kind = Route::Kind;
    switch (route.kind()) {
    case Kind::analyticsUserDetail:
    case Kind::analyticsUserProgress:
    case Kind::analyticsUserWatchlist:
    case Kind::analyticsUserHistory:
        return route.uuid() == personID;
    case Kind::analyticsPlaybacks:
        // A playbacks page counts only when its filter names this person; playbacks filtered to
        // someone else stay in the history.
        return route.playbackFilter()->userID == personID;
    default:
        return false;
    }
}

void MacAdminNavigationViewModel::personDeleted(const boost::uuids::uuid& personID, const boost::uuids::uuid& contextID)
{
    if (!*authorized || *retired || contextID != *currentContextID) {
        return;
    }
    const auto belongs = [&](const Route& route) { return belongsToPerson(route, personID); };
    // The result of `cutBefore` is passed on as the answer to whether the history changed, unlike
    // `changeHistory`, which always answers yes.
    history.editInPlace([&](History& stacks) { return stacks.cutBefore(belongs); });
    retainNavigation();
    // A loaded people list does not reload on its own: it learns of the deletion here.
    if (const auto people = (*store)->existing<AdminAnalyticsUsersViewModel>(Route::analyticsUsers().id())) {
        people->submitAction(AdminAnalyticsUsersAction::userDeleted(personID));
    }
}

// Takes no context id, and replaces the whole history instead of adding a visit, so Back does not
// return to the earlier pages.
void MacAdminNavigationViewModel::returnToOverview()
{
    history.assign(History());
    retainNavigation();
}

// Checks the session passed in as well as the stored state. If the user has lost the administrator
// right but `reconcile` has not yet run, `authorized` is still true and the session check refuses.
bool MacAdminNavigationViewModel::canPerform(const boost::uuids::uuid& contextID,
                                             const std::optional<UserSession>& session) const
{
    return *authorized && contextID == *currentContextID && session && session->user().id() == ownerID_
           && session->user().isAdmin();
}

bool MacAdminNavigationViewModel::canBack() const { return *authorized && !*retired && history->canGoBack(); }

bool MacAdminNavigationViewModel::canForward() const { return *authorized && !*retired && history->canGoForward(); }

Architecture::Task<void> MacAdminNavigationViewModel::back()
{
    // Goes through the action path instead of touching the history, so `handleAction` applies the
    // `canBack` test and updates the retained models.
    co_await submitActionAndWait(MacAdminNavigationAction::back());
}

Architecture::Task<void> MacAdminNavigationViewModel::forward()
{
    co_await submitActionAndWait(MacAdminNavigationAction::forward());
}

void MacAdminNavigationViewModel::retainNavigation()
{
    // The page on screen and the nearest pages on either side. Deeper pages keep their route,
    // so Back and Forward still reach them, and their models are made again when they do.
    const Path& back = path();
    const Path& ahead = forwardPath();
    // The minimum keeps the iterator arithmetic below inside each list. If the limit were 2, three
    // pages back and one ahead would give 2 and 1: the last two of `back`, then the one of
    // `ahead`.
    const std::size_t behind = std::min(back.size(), retainedHistoryRoutes);
    const std::size_t before = std::min(ahead.size(), retainedHistoryRoutes);
    Path routes;
    routes.reserve(behind + before);
    routes.insert(routes.end(), back.end() - static_cast<std::ptrdiff_t>(behind), back.end());
    // Forward reopens the forward stack from its end.
    routes.insert(routes.end(), ahead.end() - static_cast<std::ptrdiff_t>(before), ahead.end());
    (*store)->retain(routes);
}

Architecture::Task<MacAdminNavigationViewModel::SideEffect>
MacAdminNavigationViewModel::handleAction(MacAdminNavigationAction action)
{
    using Action = MacAdminNavigationAction;
    if (const auto* chosen = std::get_if<Action::Select>(&action.value)) {
        select(chosen->route, chosen->contextID);
    } else if (const auto* deleted = std::get_if<Action::PersonDeleted>(&action.value)) {
        personDeleted(deleted->personID, deleted->contextID);
    } else if (std::holds_alternative<Action::Overview>(action.value)) {
        returnToOverview();
    } else if (std::holds_alternative<Action::Back>(action.value)) {
        // Tested when the action is handled, not when it was submitted, as an earlier action may
        // have emptied the history meanwhile.
        if (canBack()) {
            changeHistory([](History& h) { h.back(); });
        }
    } else if (std::holds_alternative<Action::Forward>(action.value)) {
        if (canForward()) {
            changeHistory([](History& h) { h.forward(); });
        }
    }
    // Back and Forward depend on this call. The other branches have already retained their routes
    // when they changed something, and repeating it with the same history passes the same routes.
    retainNavigation();
    co_return SideEffect::none();
}

void MacAdminNavigationViewModel::retire()
{
    Architecture::presentation::requireMainThread(typeName, "retire");
    if (*retired) {
        return;
    }
    // Set first, so that a `reconcile` or deletion arriving during the steps below returns at once
    // and cannot build a new store or alter the history. The guard above makes a second call do
    // nothing.
    retired.set(true);
    deletions_.cancel();
    authorized.set(false);
    history.set(History());
    // A fresh id that was never handed out with a page makes every id held by callers stale.
    currentContextID.set(randomUUID());
    (*store)->retire();
    shutdownActionRuntime();
}

} // namespace Vantrel

// Instantiates the base template's members for this model in this source file. It has to stand
// outside `Vantrel`, because the language allows it only in a namespace enclosing the template.
template class Architecture::ViewModel<Vantrel::MacAdminNavigationViewModel, Vantrel::MacAdminNavigationAction>;
