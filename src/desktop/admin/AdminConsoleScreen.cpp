/*
 * Keeps the console's pages in step with the console model and hands the window what its commands
 * need. Changes of session or configuration go through reconcile(), which passes the session and
 * locale to the model; a new store leads to rebuild(), which makes a fresh host and home, and a
 * new history leads to follow(), which builds the pages that differ. Page actions come back
 * through navigate(), returnToParent() and openContent() with the context their page was made for.
 * The pages belong to pagesContext_ and pagesStore_, so rebuild() must set both before any page is
 * built.
 */
#include "desktop/admin/AdminConsoleScreen.h"

#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/admin/MacAdminContentDestination.h"
#include "shell/admin/MacAdminRefreshTarget.h"
#include "shell/admin/MacAdminRouteResolution.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/model/MacApplicationModel.h"
#include "shell/window/MacWindowAction.h"
#include "shell/window/MacWindowModel.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>

namespace Vantrel::Desktop {

namespace {

// Reads the session at the moment of the call, so permission checks use the current one. A window
// that is already gone counts as having no session.
std::optional<UserSession> adminConsoleSessionOf(const std::weak_ptr<MacWindowModel>& window)
{
    const std::shared_ptr<MacWindowModel> shown = window.lock();
    return shown ? shown->application()->session().get() : std::nullopt;
}

} // namespace

AdminConsoleScreen::AdminConsoleScreen(std::shared_ptr<MacAdminNavigationViewModel> model,
                                       std::weak_ptr<MacWindowModel> window, RoutePages routePages, HomePage homePage,
                                       QObject* parent)
    : ScreenAdapter(std::move(model), ModelOwnership::shared, parent), window_(std::move(window)),
      routePages_(std::move(routePages)), homeBuilder_(std::move(homePage))
{
    // Without a model there is nothing to observe and no host is made, so host() stays null.
    MacAdminNavigationViewModel* console = ScreenAdapter::model();
    if (!console) {
        return;
    }
    if (const std::shared_ptr<MacWindowModel> shown = window_.lock()) {
        const MacApplicationModel& application = *shown->application();
        subscriptions_.push_back(application.session().observe([this](const std::optional<UserSession>&) { reconcile(); }));
        subscriptions_.push_back(application.configuration().observe([this](const APIConfiguration&) { reconcile(); }));
    }
    // A new context comes with a new store, set after the context: the pages are made over it.
    subscriptions_.push_back(console->store.observe([this](const std::shared_ptr<MacAdminPresentationStore>&) { rebuild(); }));
    subscriptions_.push_back(console->authorized.observe([this](bool) { Q_EMIT consoleChanged(); }));
    subscriptions_.push_back(console->history.observe([this](const MacAdminNavigationViewModel::History& history) {
        follow(history.path());
        publish();
    }));
    // The registry's rows hold the store, so they are let go as soon as this adapter's retired
    // state changes instead of living until destruction.
    connect(this, &AdapterBase::retiredChanged, this, [this] { registry_.reset(); });
    reconcile();
    // Makes the pages when reconcile() did not bring a new store. If the store observer has
    // already built them, rebuild() finds the same context and store and returns at once.
    rebuild();
}

AdminConsoleScreen::~AdminConsoleScreen()
{
    // The observers capture this, so they are dropped first; otherwise a change during the
    // withdrawal below could run them on a half-destroyed object.
    subscriptions_.clear();
    if (shownPage_) {
        pageHidden(shownPage_);
    }
}

// All conditions are read afresh: a live model that is neither retired nor unauthorized, and a
// window session whose user is an administrator. publish() relies on this to decide between
// publishing and withdrawing.
bool AdminConsoleScreen::accessGranted() const
{
    const MacAdminNavigationViewModel* console = ScreenAdapter::model();
    const std::optional<UserSession> session = adminConsoleSessionOf(window_);
    return console && !*console->retired && *console->authorized && session && session->user().isAdmin();
}

// Gives the context the pages were built for, which can lag behind the model's current one until
// rebuild() runs.
QString AdminConsoleScreen::contextID() const { return toQt(pagesContext_); }

std::shared_ptr<MacAdminPresentationStore> AdminConsoleScreen::store() const
{
    const MacAdminNavigationViewModel* console = ScreenAdapter::model();
    return console ? *console->store : nullptr;
}

std::shared_ptr<SessionStore> AdminConsoleScreen::sessionStore() const
{
    const std::shared_ptr<MacWindowModel> shown = window_.lock();
    const std::shared_ptr<const AppEnvironment> environment = shown ? shown->application()->featureEnvironment() : nullptr;
    return environment ? environment->sessionStore : nullptr;
}

QString AdminConsoleScreen::localeName() const
{
    const std::shared_ptr<MacWindowModel> shown = window_.lock();
    const std::optional<std::string> locale = shown ? adminConsoleLocale(*shown) : std::nullopt;
    // A locale of "en-US" becomes "en_US".
    return locale ? toQt(*locale).replace(QLatin1Char('-'), QLatin1Char('_')) : QStringLiteral("en");
}

// Does nothing once the model or the window is gone. The signal goes out even when the model did
// not change, because accessGranted() also depends on the session, which the model's own observers
// do not cover.
void AdminConsoleScreen::reconcile()
{
    MacAdminNavigationViewModel* console = ScreenAdapter::model();
    const std::shared_ptr<MacWindowModel> shown = window_.lock();
    if (!console || !shown) {
        return;
    }
    console->reconcile(shown->application()->session().get(), adminConsoleLocale(*shown));
    Q_EMIT consoleChanged();
}

void AdminConsoleScreen::navigate(const AdminNavigationRoute& route, const boost::uuids::uuid& contextID)
{
    // Brings the model up to the present session first. If that changes the context, the select
    // action below still carries the caller's old contextID, so the model can tell that the
    // selection is outdated.
    reconcile();
    if (MacAdminNavigationViewModel* console = ScreenAdapter::model()) {
        console->submitAction(MacAdminNavigationAction::select(route, contextID));
    }
}

void AdminConsoleScreen::returnToParent(const boost::uuids::uuid& contextID)
{
    MacAdminNavigationViewModel* console = ScreenAdapter::model();
    // Checks the page's context together with the session as it is now, so a Back from a page of
    // an earlier context is not submitted.
    if (console && console->canPerform(contextID, adminConsoleSessionOf(window_))) {
        console->submitAction(MacAdminNavigationAction::back());
    }
}

void AdminConsoleScreen::openContent(const MacAdminContentDestination& destination, const boost::uuids::uuid& contextID)
{
    MacAdminNavigationViewModel* console = ScreenAdapter::model();
    const std::shared_ptr<MacWindowModel> shown = window_.lock();
    if (!console || !shown || !console->canPerform(contextID, adminConsoleSessionOf(window_))) {
        return;
    }
    std::optional<MacContentRoute> route;
    // A library id is tried before a TMDB id. Within each, one kind is tested and everything else
    // is taken as a show: a library id of kind movie opens movie(id), and a library id of another
    // kind opens show(id). A destination with neither id leaves the route empty and opens nothing.
    if (const boost::uuids::uuid* id = destination.libraryID()) {
        route = destination.kind() == MacAdminContentDestination::Kind::movie ? MacContentRoute::movie(*id)
                                                                             : MacContentRoute::show(*id);
    } else if (const std::int64_t* tmdbID = destination.tmdbID()) {
        route = destination.kind() == MacAdminContentDestination::Kind::tmdbMovie ? MacContentRoute::tmdbMovie(*tmdbID)
                                                                                 : MacContentRoute::tmdbShow(*tmdbID);
    }
    if (route) {
        // The action carries the application's generation as read now, tying the request to the
        // present state.
        shown->submitAction(MacWindowAction{MacWindowAction::Open{*route, shown->application()->generation().get()}});
    }
}

void AdminConsoleScreen::rebuild()
{
    MacAdminNavigationViewModel* console = ScreenAdapter::model();
    // Both context and store must match for the pages to be kept. The host is tested too, so the
    // first call builds even when the context is still zero and there is no store.
    if (!console || (host_ && pagesContext_ == *console->currentContextID && pagesStore_.lock() == *console->store)) {
        return;
    }
    pagesContext_ = *console->currentContextID;
    pagesStore_ = *console->store;
    // The new host starts empty, so the record of shown routes must be emptied as well; otherwise
    // follow() would count old routes as already shown and skip building them.
    shownRoutes_.clear();
    shownKinds_.clear();
    coveredModels_.clear();
    // Ends the subscriptions to the previous store, so its changes no longer queue checks against
    // the new pages.
    lookups_.clear();
    registry_.reset();
    if (const std::shared_ptr<MacAdminPresentationStore> current = *console->store) {
        lookups_ = observeAdminRouteLookups(*current, [this] { queueLookupCheck(); });
        lookups_.push_back(current->isRetired.observe([this](bool retired) {
            if (retired) {
                registry_.reset();
            }
        }));
    }
    // The old host and home go once QML has let go of them (the pages retire their adapters).
    QPointer<NavigationHost> oldHost = host_;
    QPointer<QObject> oldHome = homeAdapter_;
    host_ = new NavigationHost(this);
    // Back captures a copy of the context, not the member, so a late Back from this host still
    // carries the context it was made for after pagesContext_ has moved on.
    const boost::uuids::uuid kept = pagesContext_;
    host_->configure([this, kept] { returnToParent(kept); });
    NavigationPage home = homeBuilder_ ? homeBuilder_(*this) : NavigationPage();
    homeAdapter_ = home.adapter.release();
    if (homeAdapter_) {
        // The host owns the home adapter from here, so deleting the host later deletes the adapter
        // too.
        homeAdapter_->setParent(host_);
    }
    homeURL_ = home.url;
    homeProperties_ = home.properties;
    if (homeAdapter_) {
        homeProperties_.insert(QStringLiteral("screen"), QVariant::fromValue(homeAdapter_.data()));
    }
    follow(console->path());
    // Emitted while the old host and home still exist, so bindings can switch to the new ones
    // before the old ones are retired below.
    Q_EMIT consoleChanged();
    publish();
    if (oldHome) {
        if (auto* adapter = qobject_cast<AdapterBase*>(oldHome.data())) {
            adapter->retireAfterPages();
        }
    }
    if (oldHost) {
        oldHost->deleteLater();
    }
}

void AdminConsoleScreen::follow(const MacAdminNavigationViewModel::Path& path)
{
    if (!host_ || !routePages_) {
        return;
    }
    // Finds how many leading routes the host already shows. With A, B, C shown and a path of A, B,
    // D, keep is 2: C is dropped and D is built.
    const auto common = std::mismatch(shownRoutes_.begin(), shownRoutes_.end(), path.begin(), path.end());
    auto keep = static_cast<std::size_t>(common.first - shownRoutes_.begin());
    // The path ends inside what is shown, by a step back or no change, so its last page will be on
    // top and is checked for staleness. Going from A, B, C to A, B gives keep 2; if B now resolves
    // to another kind, or the model noted when it was covered is no longer the cached one, keep
    // drops to 1 and B is built again.
    if (keep == path.size() && keep > 0) {
        const std::size_t top = keep - 1;
        const bool trimmed = coveredModels_[top] && coveredModels_[top] != cachedPageModel(path[top]);
        if (trimmed || shownKinds_[top] != resolvedKind(path[top])) {
            --keep;
        }
    }
    if (keep == path.size() && keep == shownRoutes_.size()) {
        return;
    }
    if (keep > 0 && keep == shownRoutes_.size() && keep < path.size()) {
        // The page on screen is covered now: what it shows is noted, for when it is on top again.
        coveredModels_[keep - 1] = cachedPageModel(path[keep - 1]);
    }
    // Kinds, covered models and routes are parallel lists, one entry per shown page, and must be
    // cut and extended together because follow() indexes them with the same position.
    shownKinds_.resize(keep);
    coveredModels_.resize(keep);
    shownRoutes_.erase(shownRoutes_.begin() + static_cast<std::ptrdiff_t>(keep), shownRoutes_.end());
    std::vector<NavigationPage> added;
    for (auto route = path.begin() + static_cast<std::ptrdiff_t>(keep); route != path.end(); ++route) {
        shownKinds_.push_back(resolvedKind(*route));
        added.push_back(routePages_(*this, *route));
        // A page covered as soon as it is built: its model is the one just made, if any.
        coveredModels_.push_back(route + 1 == path.end() ? nullptr : cachedPageModel(*route));
        shownRoutes_.push_back(*route);
    }
    // The host keeps its first keep pages and takes the new ones after them. With A, B shown and a
    // path of A, B, C, that is 2 and a list holding only C.
    host_->show(static_cast<int>(keep), std::move(added));
}

// The registry is made once and reused by later pages. The page is taken before the store is
// checked, so the caller gets one even when the registry is then dropped; in that case the next
// call runs make again.
NavigationPage AdminConsoleScreen::registeredPage(const AdminNavigationRoute& route,
                                                  const std::function<PageRegistry<AdminNavigationRoute>(AdminConsoleScreen&)>& make)
{
    if (!registry_) {
        registry_.emplace(make(*this));
    }
    NavigationPage page = registry_->page(route);
    const std::shared_ptr<MacAdminPresentationStore> current = pagesStore_.lock();
    if (!current || current != store() || *current->isRetired || isRetired()) {
        // Nothing to keep it for, and its rows would hold a store nobody else needs.
        registry_.reset();
    }
    return page;
}

// Without a store the route counts as unavailable. follow() compares this name with the one noted
// at build time to notice that an item came or went.
std::string AdminConsoleScreen::resolvedKind(const AdminNavigationRoute& route) const
{
    const std::shared_ptr<MacAdminPresentationStore> current = pagesStore_.lock();
    return std::string(pageKindName(current ? resolveAdminRoute(route, *current).page : MacAdminPageKind::unavailable));
}

// The address serves only for comparison with an earlier one. Resolutions whose source is neither
// cached nor person give null, which follow() reads as nothing to compare.
const void* AdminConsoleScreen::cachedPageModel(const AdminNavigationRoute& route) const
{
    const std::shared_ptr<MacAdminPresentationStore> current = pagesStore_.lock();
    if (!current) {
        return nullptr;
    }
    const MacAdminRouteResolution resolution = resolveAdminRoute(route, *current);
    const bool cached = resolution.source == MacAdminModelSource::cached || resolution.source == MacAdminModelSource::person;
    return cached ? current->cachedModelIdentity(resolution.modelKey) : nullptr;
}

void AdminConsoleScreen::queueLookupCheck()
{
    // Checked once the change has been applied, and once for a burst of changes.
    if (lookupCheckQueued_) {
        return;
    }
    lookupCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before follow() runs, so a lookup change caused by building a page can queue
            // another check.
            lookupCheckQueued_ = false;
            const MacAdminNavigationViewModel* console = ScreenAdapter::model();
            const std::shared_ptr<MacAdminPresentationStore> current = pagesStore_.lock();
            // The store may have been replaced or retired between queuing and running; the path is
            // then left to rebuild().
            if (console && current && current == *console->store && !*current->isRetired) {
                follow(console->path());
            }
        },
        Qt::QueuedConnection);
}

void AdminConsoleScreen::pageShown(QQuickItem* page)
{
    shownPage_ = page;
    // The page is noted before this, since publish() needs it to find the window. publish() is
    // then called directly because reconcile() may change nothing that an observer reacts to.
    reconcile();
    publish();
}

void AdminConsoleScreen::pageHidden(QQuickItem* page)
{
    // A page that reports hidden after another one was shown is ignored, so it cannot withdraw
    // what the newer page published.
    if (!page || page != shownPage_) {
        return;
    }
    if (FocusedWindowValues* values = FocusedWindowValues::find(page->window())) {
        values->withdrawAdmin(this);
    }
    shownPage_ = nullptr;
}

void AdminConsoleScreen::publish()
{
    FocusedWindowValues* values = shownPage_ ? FocusedWindowValues::of(shownPage_->window()) : nullptr;
    if (!values) {
        return;
    }
    const MacAdminNavigationViewModel* console = ScreenAdapter::model();
    if (!console || !accessGranted()) {
        values->withdrawAdmin(this);
        return;
    }
    const std::shared_ptr<MacAdminNavigationViewModel> held = weakModel().lock();
    MacAdminRefreshTarget::Request request = MacAdminRefreshTarget::Overview{};
    // The refresh target follows the top of the path: an empty path means the overview, and A, B
    // means B.
    if (!console->path().empty()) {
        request = console->path().back();
    }
    std::optional<MacAdminRefreshTarget> target = MacAdminRefreshTarget::make(store(), sessionStore(), std::move(request));
    // An equal target keeps the published object, so the window's commands hear of no change.
    if (!target) {
        publishedRefresh_.reset();
    } else if (!publishedRefresh_ || !(*publishedRefresh_ == *target)) {
        publishedRefresh_ = std::make_shared<MacAdminRefreshTarget>(std::move(*target));
    }
    values->publishAdmin(this, held, publishedRefresh_);
}

void AdminConsoleScreen::writeEnvironment(QObject* environment, const QString& routeID)
{
    auto* values = qobject_cast<ViewEnvironment*>(environment);
    const std::shared_ptr<MacAdminPresentationStore> current = store();
    const MacAdminNavigationViewModel* console = ScreenAdapter::model();
    if (!values || !current || !console) {
        return;
    }
    values->setAdminContext(std::make_shared<const Architecture::DependencyContext>(current->context()));
    std::shared_ptr<MacAdminBrowseState> state;
    if (routeID.isEmpty()) {
        state = current->overviewBrowseState();
    } else {
        // The loop does not stop at a match, so if a route id occurs twice in the path the later
        // one counts. An id not in the path leaves the state null, and only the dependency context
        // is written.
        for (const AdminNavigationRoute& route : console->path()) {
            if (toQt(route.id()) == routeID) {
                state = current->browseState(route);
            }
        }
    }
    if (state) {
        // This pointer shares ownership of the whole browse state while pointing at its scroll
        // positions, so the state stays alive as long as the environment holds it.
        values->setScrollPositions(std::shared_ptr<MacScrollPositionStore>(state, &state->scrollPositions));
    }
}

} // namespace Vantrel::Desktop
