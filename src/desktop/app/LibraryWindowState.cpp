/*
 * Turns the state of one window model and of the application into what a library window shows, and
 * turns the view's requests into actions and tasks. Changes arrive through subscriptions made in
 * the constructor and through applicationChanged(), which rebuilds the library, writes the
 * environment values, tries a restore, picks the screen and starts the refresh task, in that
 * order. The generation number ties these together: the library, the sign-out action and the
 * restore attempt each remember the one they belong to and are compared with the application's
 * current one. Rebuilding detaches the old root pages, lets the view hear of the change, and
 * discards them last.
 */
#include "desktop/app/LibraryWindowState.h"

#include "desktop/downloads/DownloadsPageRoutes.h"
#include "desktop/downloads/DownloadsScreen.h"

#include "architecture/di/DependencyKeys.h"
#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/config/AppVersion.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "client/defaults/UserDefaults.h"
#include "desktop/admin/AdminConsoleModel.h"
#include "desktop/app/ContentPages.h"
#include "shell/admin/MacAdminNavigationViewModel.h"
#include "desktop/app/MacApplicationAccess.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/app/WindowNavigationBinding.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/lifecycle/ActionObserverScope.h"
#include "desktop/views/NavigationHostBinding.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/window/MacIncomingURLOpening.h"
#include "shell/window/MacRootScreen.h"
#include "shell/window/MacWindowControls.h"
#include "shell/window/MacWindowModel.h"
#include "shell/window/MacWindowRestorationState.h"

#include <QtCore/QPointer>
#include <QtGui/QWindow>

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel::Desktop {

namespace {

/// The window's sign-out: only while the window is still current when the task runs (open,
/// its feature store live, and the generation it was shown in still the application's).
Architecture::Task<void> signOutIfCurrent(std::weak_ptr<MacWindowModel> weak, std::uint64_t generation)
{
    // The weak pointer is a coroutine parameter, so it lives in the task's frame after the caller
    // has returned. A queued sign-out does not keep the window alive; once locked, the window
    // stays for the rest of the task, across the await.
    std::shared_ptr<MacWindowModel> window = weak.lock();
    if (!window || window->isClosed()) {
        co_return;
    }
    const std::shared_ptr<MacFeatureStore>& features = window->features().get();
    std::shared_ptr<MacApplicationModel> application = window->application();
    // A sign-out asked for in generation 4 does nothing once the application is in generation 5. A
    // missing feature store does not stop it, but an invalidated one does.
    if (application->generation().get() != generation || (features && features->isInvalidated())) {
        co_return;
    }
    co_await application->signOut();
}

/// The window's refresh: nothing while the application is busy or restoring; otherwise the
/// server check when it is idle, and when signed in the window's refresh, then the pending
/// return route.
Architecture::Task<void> refreshWindow(std::shared_ptr<MacApplicationAccess> application, std::weak_ptr<MacWindowModel> weak)
{
    // A run superseded before it started (the application's state moved on again meanwhile)
    // does nothing: the run that superseded it does what is due.
    if (Architecture::isCurrentTaskCancelled() || application->isBusy() || application->isRestoring()) {
        co_return;
    }
    // This comes before the signed-in check, so a signed-out window gets its server check too.
    application->checkConnectivityWhenIdle();
    if (!application->isAuthenticated()) {
        co_return;
    }
    std::shared_ptr<MacWindowModel> window = weak.lock();
    if (!window) {
        co_return;
    }
    co_await window->submitActionAndWait(MacWindowAction{MacWindowAction::Refresh{.fromRoot = true}});
    // The application may have moved on during the await. Without this second check a superseded
    // run would still go on to the return route, which is the newer run's to handle.
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    window->application()->consumeReturnRoute(*window->applicationInterface());
}

// Takes an array already moved out of the state, so that the state no longer refers to these pages
// when they are discarded. Each slot is reset to an empty page after its discard.
void discardRootPages(std::array<ShownPage, allAppRootDestinations.size()>& roots)
{
    for (ShownPage& page : roots) {
        page.discard();
        page = {};
    }
}

// The kinds that count as personal sidebar rows. Both selectedUtility() and openSidebarRoute()
// rely on it: a kind added here also needs its own branch in the route choice there, or it falls
// through to the profile route and is refused.
bool isUtilityRoute(const MacContentRoute& route)
{
    using Kind = MacContentRoute::Kind;
    return route.kind() == Kind::downloads || route.kind() == Kind::profile || route.kind() == Kind::requests
        || route.kind() == Kind::admin;
}

} // namespace

// The window's mutable state. The window may be null; the library fields are set and reset
// together by rebuildLibrary().
struct LibraryWindowState::State {
    std::shared_ptr<MacWindowModel> window;
    // The hosts are QObject children of the window state, so these plain pointers do not own them.
    std::shared_ptr<MacApplicationAccess> application;
    /// One stack host per root destination, in sidebar order; kept for the window's life and
    /// bound anew for each library.
    std::array<NavigationHost*, allAppRootDestinations.size()> hosts{};
    /// The root page of each stack in the library built last (its adapter a child of the host).
    std::array<ShownPage, allAppRootDestinations.size()> roots{};
    // Bindings of the hosts to the current library, dropped at each rebuild; `subscriptions` below
    // lasts as long as the window state instead.
    std::vector<Architecture::Subscription> library;
    // Set exactly while a library is built. Since a library is built only with a window model, a
    // set value also means `window` is not null.
    std::optional<std::uint64_t> libraryGeneration;
    // Rises with each build and is not reset at a take-down: after build 1 is taken down
    // libraryBuild() gives 0, and the next build gives 2, so the view can tell the two apart.
    int libraryBuild = 0;
    // Weak, so that this reference does not keep a replaced feature store alive.
    std::weak_ptr<MacFeatureStore> libraryStore;
    QPointer<ActionObserverScope> scope;
    QPointer<QWindow> platformWindow;
    bool rootShown = false;
    // The key of the last refresh started; an equal key starts no new one.
    std::string refreshKey;
    Architecture::TaskHandle<void> refreshTask;
    std::vector<Architecture::Subscription> subscriptions;
    QPointer<ViewEnvironment> environment;
    /// The application generation whose restore was attempted, if any.
    std::optional<std::uint64_t> restoredGeneration;
    /// The application generation the environment's window values were written for.
    std::optional<std::uint64_t> valuesGeneration;
};

QString LibraryWindowState::destinationName(const MacNavigationState& navigation)
{
    return toQt(rawValue(navigation.destination()));
}

LibraryWindowState::LibraryWindowState(std::shared_ptr<MacWindowModel> window, std::shared_ptr<MacApplicationAccess> application,
                                       QObject* parent)
    : ScreenAdapter(window, ModelOwnership::owned, parent), state_(std::make_unique<State>())
{
    // The base was given `window` as an lvalue, so the parameter is still intact here and can be
    // moved.
    state_->window = std::move(window);
    state_->application = std::move(application);
    // Anything that emits publishedChanged also makes the toolbar read showsRefresh again, so
    // those places need no second signal.
    connect(this, &LibraryWindowState::publishedChanged, this, &LibraryWindowState::showsRefreshChanged);
    State& model = *state_;
    // The hosts are made before the early return below, so stacks() and stackHost() find real
    // hosts even without a window model.
    for (NavigationHost*& host : model.hosts) {
        host = new NavigationHost(this);
    }
    if (!model.window) {
        return;
    }
    // The callback holds the window weakly, so the recovery model does not keep it alive.
    recovery_ = new StartupRecovery(
        model.window->application(), [weak = std::weak_ptr<MacWindowModel>(model.window)] {
            if (std::shared_ptr<MacWindowModel> window = weak.lock()) {
                window->submitAction(MacWindowAction{MacWindowAction::ContinueOffline{}});
            }
        },
        this);
    legacyList_ = new LegacyMovieList(model.window, this);
    // Generic, so that one callback serves observed values of different types.
    auto published = [this](const auto&) { Q_EMIT publishedChanged(); };
    // The text is saved before the signal, so listeners to publishedChanged read a navigation text
    // that already matches the new path.
    model.subscriptions.push_back(model.window->navigation().observe([this](const MacNavigationState& navigation) {
        saveNavigation();
        Q_EMIT publishedChanged();
    }));
    model.subscriptions.push_back(model.window->isClosedValue().observe(published));
    model.subscriptions.push_back(model.window->isOfflineValue().observe([this](bool) {
        updateScreen();
        Q_EMIT publishedChanged();
    }));
    // The library is rebuilt before the screen is chosen, so the stacks are ready when
    // screenChanged announces the library.
    model.subscriptions.push_back(model.window->features().observe([this](const std::shared_ptr<MacFeatureStore>&) {
        rebuildLibrary();
        updateScreen();
        Q_EMIT publishedChanged();
    }));
    model.subscriptions.push_back(model.window->selectedMovieID().observe(published));
    model.subscriptions.push_back(model.window->refreshSequence().observe([this](std::uint64_t sequence) {
        if (state_->environment) {
            state_->environment->setRefreshSequence(sequence);
        }
    }));
    // Brings in the state the application already has. No environment is attached and the root is
    // not shown yet, so the steps for those two return at once and run again from
    // attachEnvironment() and rootShown().
    applicationChanged();
}

LibraryWindowState::~LibraryWindowState()
{
    // The subscriptions go first, so that whatever close() changes in the window model cannot call
    // back into this object while it is being destroyed.
    state_->subscriptions.clear();
    state_->library.clear();
    state_->refreshTask.cancel();
    // The window goes with its view.
    if (state_->window) {
        state_->window->close();
    }
}

const std::shared_ptr<MacWindowModel>& LibraryWindowState::window() const noexcept
{
    return state_->window;
}

void LibraryWindowState::setNavigationText(const QString& text)
{
    // An unchanged text neither writes to the defaults nor notifies, which also ends the loop a
    // two-way binding would otherwise make.
    if (text == navigationText_) {
        return;
    }
    navigationText_ = text;
    if (navigationDefaults_) {
        navigationDefaults_->setString(navigationStorageKey, text.toStdString());
    }
    Q_EMIT navigationTextChanged();
}

void LibraryWindowState::systemWoke()
{
    if (state_->window) {
        state_->window->submitAction(MacWindowAction{MacWindowAction::Refresh{}});
    }
    state_->application->checkConnectivity();
}

void LibraryWindowState::openIncomingURL(const QString& url)
{
    if (state_->window) {
        // The qualified name is needed: inside this class the plain name finds this method, not
        // the free function that opens the link.
        Architecture::spawn(Vantrel::openIncomingURL(state_->window, url.toStdString()), &Architecture::mainExecutor());
    }
}

void LibraryWindowState::keepNavigationIn(std::shared_ptr<UserDefaults> defaults)
{
    navigationDefaults_ = std::move(defaults);
    if (!navigationDefaults_) {
        return;
    }
    const std::optional<std::string> stored = navigationDefaults_->string(navigationStorageKey);
    // The limit is in bytes of the stored string, not in characters. A longer text is left where
    // it is, and the next saved change replaces it.
    if (stored && stored->size() <= MacWindowRestorationState::maximumBytes) {
        const QString text = QString::fromStdString(*stored);
        if (text != navigationText_) {
            // Sets the member directly, because setNavigationText() would write the text just read
            // straight back to the defaults.
            navigationText_ = text;
            Q_EMIT navigationTextChanged();
        }
    }
}

void LibraryWindowState::publishIn(QWindow* window)
{
    state_->platformWindow = window;
    if (FocusedWindowValues* values = FocusedWindowValues::of(window)) {
        values->setWindow(state_->window);
        // A change of the focused values touches only the Refresh button, so it is wired to that
        // signal and not to publishedChanged.
        connect(values, &FocusedWindowValues::changed, this, &LibraryWindowState::showsRefreshChanged);
    }
}

bool LibraryWindowState::showsRefresh() const
{
    FocusedWindowValues* values = state_->platformWindow ? FocusedWindowValues::find(state_->platformWindow) : nullptr;
    if (!state_->window || !values) {
        return false;
    }
    // Worked out anew at each read from the window and the focused values, with nothing cached; a
    // new input therefore needs its own path to showsRefreshChanged.
    return MacWindowRefreshControls(state_->window, values->admin(), values->adminRefresh(), values->pageRefresh()).showsToolbarButton();
}

QString LibraryWindowState::versionText()
{
    return toQt(AppVersion::localizedDisplayText(AppVersion::current()));
}

bool LibraryWindowState::snapshotTesting()
{
    const char* value = std::getenv("ARCHITECTURE_SNAPSHOT_TESTING");
    // The null test must come first, since a string view may not be made from a null pointer.
    // Values such as "true" or "01" count as off.
    return value && std::string_view(value) == "1";
}

void LibraryWindowState::attachEnvironment(ViewEnvironment* environment)
{
    state_->environment = environment;
    // Forgetting the generation makes writeWindowValues() install the sign-out action in the new
    // environment even though the application's generation has not changed.
    state_->valuesGeneration.reset();
    if (!environment) {
        return;
    }
    // Everything the window shows is inside the library window, whose toolbar has Refresh.
    environment->setHasLibraryToolbar(true);
    // The player has no coordinator with a request yet: no playback is ever on screen.
    environment->setPrimaryPlaybackActive(false);
    writeWindowValues();
    writeCompositionValues();
}

void LibraryWindowState::writeCompositionValues()
{
    // Needs both an environment and a live library store, which may come in either order:
    // attachEnvironment() and rebuildLibrary() both call this, and the later of the two does the
    // writing.
    ViewEnvironment* environment = state_->environment;
    const std::shared_ptr<MacFeatureStore> features = state_->libraryStore.lock();
    if (!environment || !features) {
        return;
    }
    const std::shared_ptr<const AppEnvironment> composition = state_->window->application()->featureEnvironment();
    environment->setSessionStore(composition ? composition->sessionStore : nullptr);
    environment->setSessionTelemetryReporter(features->context().resolve<SessionTelemetryReporterKey>());
}

void LibraryWindowState::attachObserverScope(ActionObserverScope* scope)
{
    // The scope is remembered even when there is no library yet; rebuildLibrary() passes it in
    // again once there is a store to take the observer from.
    state_->scope = scope;
    const std::shared_ptr<MacFeatureStore> features = state_->libraryStore.lock();
    if (scope && features) {
        scope->setObserver(features->context().resolve<Architecture::ViewModelActionObserverKey>());
    }
}

void LibraryWindowState::writeWindowValues()
{
    ViewEnvironment* environment = state_->environment;
    const std::shared_ptr<MacWindowModel>& window = state_->window;
    if (!environment || !window) {
        return;
    }
    const MacApplicationModel& application = *window->application();
    // Clearing the window (at each change of session or server, after the application's
    // generation moved) gives it a new scroll memory; a change of server, a new configuration.
    if (ViewEnvironment::apiConfiguration(environment) != application.configuration().get()) {
        environment->setApiConfiguration(application.configuration().get());
    }
    if (ViewEnvironment::scrollPositions(environment) != window->scrollPositions()) {
        environment->setScrollPositions(window->scrollPositions());
    }
    environment->setRefreshSequence(window->refreshSequence().get());
    if (state_->application) {
        environment->setRequestsNetworkAvailable(state_->application->shown().get().connection == MacConnectionCheckState::available);
    }
    // What the window offers belongs to the generation it is shown in.
    const std::uint64_t generation = application.generation().get();
    // The closure keeps the generation it was made in, so it is replaced only when that number
    // moves. An old copy still held somewhere then does nothing, because signOutIfCurrent()
    // compares the numbers when it runs. The window is captured weakly, so the environment does
    // not keep it alive.
    if (state_->valuesGeneration != generation) {
        state_->valuesGeneration = generation;
        environment->setSignOutAction([weak = std::weak_ptr<MacWindowModel>(window), generation] {
            Architecture::spawn(signOutIfCurrent(weak, generation), &Architecture::mainExecutor());
        });
    }
}

// The order matters. The hosts are bound to the new generation before a restored navigation is
// submitted, the library exists before the screen can name it, and publishedChanged comes last so
// that its listeners read the finished state.
void LibraryWindowState::applicationChanged()
{
    rebuildLibrary();
    writeWindowValues();
    restoreNavigation();
    updateScreen();
    runRefreshTask();
    Q_EMIT publishedChanged();
}

void LibraryWindowState::rootShown()
{
    // A repeated call is harmless, since the unchanged key stops runRefreshTask().
    state_->rootShown = true;
    runRefreshTask();
}

void LibraryWindowState::runRefreshTask()
{
    State& model = *state_;
    if (!model.rootShown || !model.application) {
        return;
    }
    const MacApplicationAccess& application = *model.application;
    std::string key = rootRefreshKey(application.generation(), application.isBusy(), application.isRestoring(),
                                     application.isAuthenticated());
    // applicationChanged() calls this for changes of other kinds too; an equal key leaves a
    // refresh under way alone.
    if (key == model.refreshKey) {
        return;
    }
    model.refreshKey = std::move(key);
    // The old run is cancelled before the new one starts. refreshWindow() looks for this at its
    // start and after its await, so a run already waiting stops before the return route.
    model.refreshTask.cancel();
    model.refreshTask = Architecture::spawn(refreshWindow(model.application, model.window), &Architecture::mainExecutor());
}

// Collects the inputs, has the screen chosen, and acts only when the name differs, so it may be
// called after any change. Inputs whose source is missing keep their defaults.
void LibraryWindowState::updateScreen()
{
    MacRootScreenInputs inputs;
    if (state_->application) {
        const MacApplicationShown& shown = state_->application->shown().get();
        inputs.isRestoring = shown.restoring;
        inputs.credentialsAvailable = shown.credentialsAvailable;
        inputs.hasFeatureEnvironment = shown.hasFeatureEnvironment;
        inputs.connection = shown.connection;
        inputs.isAuthenticated = shown.authenticated;
    }
    if (const std::shared_ptr<MacWindowModel>& window = state_->window) {
        const std::shared_ptr<MacFeatureStore>& features = window->features().get();
        inputs.isOffline = window->isOffline();
        // A store that is present but invalidated counts as none, the same test rebuildLibrary()
        // uses to take the library down.
        inputs.hasFeatureStore = features && !features->isInvalidated();
    }
    const QString screen = toQt(rootScreenName(chooseRootScreen(inputs)));
    if (screen != screen_) {
        // The offline downloads page gets its adapter before the window shows it, and its
        // adapter goes once the page has.
        if (offlineDownloads_) {
            offlineDownloads_->retireAfterPages();
            offlineDownloads_ = nullptr;
        }
        if (screen == QStringLiteral("offlineDownloads")) {
            // The maker may return nothing; the adapter property is then null although the screen
            // is the offline downloads.
            if (std::unique_ptr<DownloadsScreen> made = makeOfflineDownloadsScreen(state_->window)) {
                // The parent is set before the unique pointer lets go, so the adapter has an owner
                // throughout.
                made->setParent(this);
                offlineDownloads_ = made.release();
            }
        }
        screen_ = screen;
        Q_EMIT screenChanged();
    }
}

// Has three outcomes: without a live feature store it takes down the library if there is one; with
// the same store and generation as the last build it does nothing; otherwise it builds a new
// library in the existing hosts.
void LibraryWindowState::rebuildLibrary()
{
    State& model = *state_;
    const std::shared_ptr<MacFeatureStore> features = model.window ? model.window->features().get() : nullptr;
    if (!features || features->isInvalidated()) {
        if (!model.libraryGeneration) {
            return;
        }
        // The bindings are dropped before the hosts are emptied, so they no longer follow the
        // window's navigation. The generation is reset before libraryChanged, so the view reads a
        // build number of 0.
        model.library.clear();
        model.libraryGeneration.reset();
        model.libraryStore.reset();
        for (NavigationHost* host : model.hosts) {
            host->show(0, {});
        }
        // The view must never build a page over a root page that is on its way out: the roots
        // leave the stacks before the view hears of the change, and go after it has.
        std::array<ShownPage, allAppRootDestinations.size()> previousRoots = std::exchange(model.roots, {});
        Q_EMIT libraryChanged();
        discardRootPages(previousRoots);
        return;
    }
    const std::shared_ptr<MacApplicationModel>& application = model.window->application();
    const std::uint64_t generation = application->generation().get();
    // Both must match. A library built in generation 3 is rebuilt for generation 4 with the same
    // store, and also for another store within generation 3. An expired store locks to null and so
    // never equals the live one.
    if (model.libraryGeneration == generation && model.libraryStore.lock() == features) {
        return;
    }
    model.library.clear();
    model.libraryGeneration = generation;
    model.libraryStore = features;
    ++model.libraryBuild;
    const ContentPages pages(features, model.window, generation);
    // The old roots are moved aside so that the loop can fill the slots while the old pages stay
    // alive until the view has let them go.
    std::array<ShownPage, allAppRootDestinations.size()> previousRoots = std::move(model.roots);
    for (std::size_t index = 0; index < model.hosts.size(); ++index) {
        // One index ties together the destination, its host and its root page; stacks() and
        // stackHost() depend on the same pairing.
        model.roots[index] = ShownPage::adopt(pages.rootPage(allAppRootDestinations[index]), model.hosts[index]);
        model.library.push_back(
            bindWindowNavigationHost(*model.hosts[index], model.window, allAppRootDestinations[index], generation, pages.builder()));
    }
    // Both calls read the library store set above, and both come before libraryChanged, so the
    // pages the view then builds find the new library's values and observer.
    writeCompositionValues();
    attachObserverScope(model.scope);
    // The old library's pages go before their adapters do.
    Q_EMIT libraryChanged();
    discardRootPages(previousRoots);
}

QVariantList LibraryWindowState::stacks() const
{
    QVariantList stacks;
    // The hosts are listed even when no library is built; their roots are then empty pages.
    for (std::size_t index = 0; index < state_->hosts.size(); ++index) {
        const AppRootDestination destination = allAppRootDestinations[index];
        stacks.push_back(QVariantMap{{QStringLiteral("destination"), toQt(rawValue(destination))},
                                     {QStringLiteral("title"), toQt(title(destination))},
                                     {QStringLiteral("iconName"), toQt(iconName(destination))},
                                     {QStringLiteral("host"), QVariant::fromValue<QObject*>(state_->hosts[index])},
                                     {QStringLiteral("root"), state_->roots[index].value}});
    }
    return stacks;
}

NavigationHost* LibraryWindowState::stackHost(AppRootDestination destination) const
{
    for (std::size_t index = 0; index < state_->hosts.size(); ++index) {
        if (allAppRootDestinations[index] == destination) {
            return state_->hosts[index];
        }
    }
    return nullptr;
}

int LibraryWindowState::libraryBuild() const
{
    return state_->libraryGeneration ? state_->libraryBuild : 0;
}

bool LibraryWindowState::libraryCurrent() const
{
    // Compares against the live state, not just the last build. With a library built for
    // generation 7 and the application already in 8, this is false until the rebuild, which keeps
    // the sidebar from acting on old pages.
    const State& model = *state_;
    if (!model.window || !model.libraryGeneration) {
        return false;
    }
    const std::shared_ptr<MacFeatureStore> features = model.libraryStore.lock();
    return features && !features->isInvalidated() && features == model.window->features().get()
        && model.window->application()->generation().get() == *model.libraryGeneration;
}

QString LibraryWindowState::selectedUtility() const
{
    if (!state_->window) {
        return {};
    }
    const std::vector<MacContentRoute>& path = state_->window->navigation().get().path();
    // Only the first page of the path decides. A profile page at the bottom stays selected
    // whatever is pushed on it, while a profile page pushed over another kind selects nothing.
    if (path.empty() || !isUtilityRoute(path.front())) {
        return {};
    }
    return toQt(kindName(path.front().kind()));
}

bool LibraryWindowState::isAdministrator() const
{
    if (!state_->window) {
        return false;
    }
    const std::optional<UserSession>& session = state_->window->application()->session().get();
    return session && session->user().isAdmin();
}

void LibraryWindowState::retryCredentials()
{
    if (state_->application) {
        Architecture::spawn(state_->application->retryCredentialRestore(), &Architecture::mainExecutor());
    }
}

void LibraryWindowState::continueOffline()
{
    if (state_->window) {
        state_->window->submitAction(MacWindowAction{MacWindowAction::ContinueOffline{}});
    }
}

void LibraryWindowState::revealDestination(const QString& name)
{
    const std::optional<AppRootDestination> destination = appRootDestination(name.toStdString());
    if (!destination || !state_->libraryGeneration) {
        return;
    }
    // The generation sent along is that of the library the row belongs to, not the application's
    // current one. A built library implies a window, so no null check is needed here.
    state_->window->submitAction(MacWindowAction{MacWindowAction::RevealDestination{*destination, state_->libraryGeneration}});
}

void LibraryWindowState::openSidebarRoute(const QString& kind)
{
    const std::optional<MacContentRoute::Kind> routeKind = contentRouteKind(kind.toStdString());
    // libraryCurrent() must stay ahead of isClosed(): it is false without a window, which protects
    // the access after it.
    if (!routeKind || !libraryCurrent() || state_->window->isClosed()) {
        return;
    }
    using Kind = MacContentRoute::Kind;
    const MacContentRoute route = *routeKind == Kind::profile    ? MacContentRoute::profile()
                                  : *routeKind == Kind::requests ? MacContentRoute::requests()
                                  : *routeKind == Kind::downloads ? MacContentRoute::downloads()
                                  : *routeKind == Kind::admin     ? MacContentRoute::admin()
                                                                  : MacContentRoute::profile();
    // A kind without a branch above came out as the profile route, so its kind differs from the
    // one asked for and the request is dropped instead of opening the wrong page.
    if (!isUtilityRoute(route) || route.kind() != *routeKind) {
        return;
    }
    const MacApplicationModel& application = *state_->window->application();
    if (!application.isAuthenticated() || application.isBusy().get() || application.isRestoring().get()
        || application.isShutdown().get()) {
        return;
    }
    if (route.kind() == Kind::admin) {
        // The sidebar's Admin opens the console home; a console not made yet starts there.
        if (const auto console = existingAdminConsoleModel(*state_->window)) {
            // Sent before the route is opened, so the console is already told to go home when its
            // page is asked for.
            console->submitAction(MacAdminNavigationAction::overview());
        }
    }
    state_->window->submitAction(MacWindowAction{MacWindowAction::OpenSidebarRoute{route, state_->libraryGeneration}});
}

void LibraryWindowState::signOutNow()
{
    if (state_->window) {
        // Unlike signOut(), this needs no library and compares no generation, since the legacy
        // list is shown without one.
        Architecture::spawn(state_->window->application()->signOut(), &Architecture::mainExecutor());
    }
}

void LibraryWindowState::openProfile()
{
    if (libraryCurrent()) {
        state_->window->submitAction(MacWindowAction{MacWindowAction::Open{MacContentRoute::profile(), state_->libraryGeneration}});
    }
}

void LibraryWindowState::signOut()
{
    if (state_->window && state_->libraryGeneration) {
        // Passes the generation the library was built for. If the application has moved on since,
        // the task finds the mismatch and leaves the newer session signed in.
        Architecture::spawn(signOutIfCurrent(state_->window, *state_->libraryGeneration), &Architecture::mainExecutor());
    }
}

void LibraryWindowState::saveNavigation()
{
    const std::shared_ptr<MacWindowModel>& window = state_->window;
    const MacApplicationModel& application = *window->application();
    const std::shared_ptr<MacFeatureStore>& features = window->features().get();
    // Nothing is saved until this generation has made its restore attempt. Otherwise the empty
    // navigation of a new or just cleared window would overwrite the stored snapshot before it
    // could be read.
    if (state_->restoredGeneration != application.generation().get() || (features && features->isInvalidated())) {
        return;
    }
    const std::optional<UserSession>& session = application.session().get();
    if (!session) {
        return;
    }
    // The user and the server namespace go into the snapshot, and restoreNavigation() hands the
    // same two to the decoder for comparison.
    const MacWindowRestorationState snapshot(session->user().id(),
                                             MacWindowRestorationState::namespaceFor(application.configuration().get()),
                                             window->navigation().get());
    // A snapshot that cannot be encoded is saved as an empty text, which replaces the previous
    // one.
    setNavigationText(toQt(snapshot.encoded().value_or(std::string())));
}

void LibraryWindowState::restoreNavigation()
{
    const std::shared_ptr<MacWindowModel>& window = state_->window;
    if (!window) {
        return;
    }
    const MacApplicationModel& application = *window->application();
    const std::uint64_t generation = application.generation().get();
    // The library content is shown once the window is signed in and idle: that is when each
    // generation tries once, whatever the outcome.
    if (state_->restoredGeneration == generation || !application.isAuthenticated() || application.isBusy().get()
        || application.isRestoring().get()) {
        return;
    }
    // Marked before anything else, so the attempt is spent even when the checks below end it, and
    // saveNavigation() already accepts the changes a restore brings about.
    state_->restoredGeneration = generation;
    const std::optional<UserSession>& session = application.session().get();
    // Pages already open win over the stored ones, and the spent attempt means that a later call
    // in this generation cannot replace them either.
    if (!session || !window->navigation().get().path().empty()) {
        return;
    }
    // The administrator flag is that of the present session, not one remembered from when the text
    // was saved. If decoding gives nothing, the window stays where it is.
    std::optional<MacWindowRestorationState> snapshot = MacWindowRestorationState::decode(
        navigationText_.toStdString(), session->user().id(),
        MacWindowRestorationState::namespaceFor(application.configuration().get()), session->user().isAdmin());
    if (snapshot) {
        window->submitAction(MacWindowAction{MacWindowAction::RestoreNavigation{std::move(*snapshot)}});
    }
}

void LibraryWindowState::toggleSidebar()
{
    sidebarVisible_ = !sidebarVisible_;
    Q_EMIT sidebarVisibleChanged();
}

} // namespace Vantrel::Desktop
