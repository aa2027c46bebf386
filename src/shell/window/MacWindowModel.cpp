/*
 * Runs one library window. Actions arrive in handleAction, are checked against the application's
 * state and, where they carry one, its generation, and then change the navigation, movie list,
 * modal or offline flag. The application model sees the window through an adapter that make
 * attaches, so windows have to be created there. A change of the application and closing both go
 * through clearScreen, which drops the feature store and issues a new request ticket. That ticket
 * ties a movie list fetch to its answer, so late answers are ignored.
 */
#include "shell/window/MacWindowModel.h"

#include "architecture/core/Overloaded.h"
#include "architecture/runtime/Cancellation.h"
#include "client/support/RandomUUID.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "shell/composition/AppEnvironment.h"

#include <boost/uuid/uuid_hash.hpp>

#include <algorithm>

std::size_t std::hash<Vantrel::MacWindowRoute>::operator()(const Vantrel::MacWindowRoute& route) const noexcept
{
    // Hashes the one field that equality compares, so equal routes have equal hashes.
    return boost::uuids::hash_value(route.movie);
}

namespace Vantrel {
namespace {

using Architecture::Overloaded;

bool listHolds(const std::vector<MovieListItem>& items, const boost::uuids::uuid& id)
{
    return std::ranges::any_of(items, [&](const MovieListItem& item) { return item.id == id; });
}

/// The window as the application model sees it; holds the window weakly (the window owns it).
class WindowInterface final : public MacWindowModeling {
public:
    explicit WindowInterface(std::weak_ptr<MacWindowModel> window, boost::uuids::uuid id)
        : window_(std::move(window)), id_(id)
    {
    }

    // The id is a copy and can be read after the window is gone. The other calls lock the pointer
    // first: a destroyed window reads as closed and not offline, has no focus handler, and ignores
    // commands.
    boost::uuids::uuid id() const override { return id_; }
    bool isClosed() const override
    {
        const auto window = window_.lock();
        return !window || window->isClosed();
    }
    bool isOffline() const override
    {
        const auto window = window_.lock();
        return window && window->isOffline();
    }
    std::function<void()> focusHandler() const override
    {
        const auto window = window_.lock();
        return window ? window->focusHandler() : std::function<void()>();
    }
    void applicationDidChange() override
    {
        if (const auto window = window_.lock()) {
            window->applicationDidChange();
        }
    }
    void close() override
    {
        if (const auto window = window_.lock()) {
            window->close();
        }
    }
    void submitOpen(MacContentRoute route, std::optional<std::uint64_t> generation) override
    {
        if (const auto window = window_.lock()) {
            window->submitAction({MacWindowAction::Open{std::move(route), generation}});
        }
    }
    void submitRefresh() override
    {
        if (const auto window = window_.lock()) {
            window->submitAction({MacWindowAction::Refresh{}});
        }
    }
    void submitContinueOffline() override
    {
        if (const auto window = window_.lock()) {
            window->submitAction({MacWindowAction::ContinueOffline{}});
        }
    }
    Architecture::Task<void> submitReturnOnline() override
    {
        if (const auto window = window_.lock()) {
            // The locked pointer lives in the coroutine's frame, so the window stays alive until
            // the action has been handled.
            co_await window->submitActionAndWait({MacWindowAction::ReturnOnline{}});
        }
    }

private:
    std::weak_ptr<MacWindowModel> window_;
    boost::uuids::uuid id_;
};

} // namespace

MacWindowModel::MacWindowModel(std::shared_ptr<MacApplicationModel> application)
    : id_(randomUUID()),
      application_(std::move(application)),
      modal_(std::make_shared<Architecture::ModalCoordinator<MacWindowRoute>>()),
      scrollPositions_(std::make_shared<MacScrollPositionStore>()),
      requestID_(randomUUID())
{
}

std::shared_ptr<MacWindowModel> MacWindowModel::make(std::shared_ptr<MacApplicationModel> application)
{
    auto window = std::make_shared<MacWindowModel>(std::move(application));
    // The adapter needs a weak pointer to the window, which exists only once make_shared has
    // returned; the constructor could not create it. It has to be in place before attach, which is
    // handed it.
    window->interface_ = std::make_shared<WindowInterface>(window, window->id_);
    window->application_->attach(window->interface_);
    window->rebuildFeatureStore();
    return window;
}

bool MacWindowModel::isAdministrator() const
{
    const std::optional<UserSession>& session = application_->session().get();
    return session && session->user().isAdmin();
}

bool MacWindowModel::generationMatches(const std::optional<std::uint64_t>& generation) const
{
    // An action without a generation fits any. One carrying 4 while the application is at 5 is
    // stale and does not match.
    return !generation || *generation == application_->generation().get();
}

void MacWindowModel::setNavigation(MacNavigationState state)
{
    navigation_.set(std::move(state));
    if (const std::shared_ptr<MacFeatureStore>& store = features_.get()) {
        // The routes are read back after the new state is set, so the store keeps detail models
        // for the new pages and not for those just left.
        store->retainDetails(navigation_.get().activeRoutes());
    }
}

std::optional<MovieListItem> MacWindowModel::selectedMovie() const
{
    const std::optional<boost::uuids::uuid>& selected = selectedMovieID_.get();
    if (!selected) {
        return std::nullopt;
    }
    for (const MovieListItem& item : movies_.get()) {
        if (item.id == selected) {
            return item;
        }
    }
    // Reached when the selected id is not in the list, so callers get no movie rather than a stale
    // one.
    return std::nullopt;
}

void MacWindowModel::focus()
{
    if (!isClosed_.get() && focusHandler_) {
        focusHandler_();
    }
}

void MacWindowModel::applicationDidChange()
{
    if (isClosed_.get()) {
        return;
    }
    // Running effects are cancelled before the reset. An answer that slips through all the same is
    // stopped by the new ticket clearScreen issues.
    resolvedViewModelRuntime().cancelAllEffects();
    clearScreen();
}

void MacWindowModel::close()
{
    if (isClosed_.get()) {
        return;
    }
    // The flag is set before anything is torn down: a nested call to close() returns at once, and
    // handleAction drops actions that still arrive.
    isClosed_.set(true);
    // Dropping the handler also releases whatever it captured.
    focusHandler_ = nullptr;
    shutdownActionRuntime();
    clearScreen();
    application_->detachWindow(id_);
}

void MacWindowModel::clearScreen()
{
    // The store goes first, so the reset below is not handed to it (nor saved by the window).
    if (std::shared_ptr<MacFeatureStore> store = features_.get()) {
        // `store` is a copy of the pointer, so the object outlives the reset of the field until
        // the end of this block.
        store->invalidate();
        features_.set(nullptr);
    }
    setNavigation(MacNavigationState());
    isOffline_.set(false);
    // The window starts over with an empty store; code still holding the old one writes offsets
    // that this window no longer reads.
    scrollPositions_ = std::make_shared<MacScrollPositionStore>();
    // A movie request still under way becomes an orphan here: its Loaded or Failed carries the old
    // ticket and changes nothing.
    requestID_ = randomUUID();
    movies_.set({});
    selectedMovieID_.set(std::nullopt);
    modal_->dismiss();
    error_.set(std::nullopt);
    isLoading_.set(false);
}

void MacWindowModel::rebuildFeatureStore()
{
    const std::shared_ptr<const AppEnvironment> environment = application_->featureEnvironment();
    // An application without a composition has no feature store; `features_` stays as it is and
    // refresh fetches the plain movie list instead.
    if (!environment) {
        return;
    }
    auto store = std::make_shared<MacFeatureStore>(environment->container.context(), maximumInactiveDetailModels);
    features_.set(store);
    // The new store has not heard of the pages already open, so it is given the active routes at
    // once instead of at the next navigation.
    store->retainDetails(navigation_.get().activeRoutes());
    bindActionObserver(environment->container.context().dependencyValues().viewModelActionObserver());
}

std::shared_ptr<SessionTelemetryReporting> MacWindowModel::telemetryReporter() const
{
    const std::shared_ptr<const AppEnvironment> environment = application_->featureEnvironment();
    if (!environment) {
        return nullptr;
    }
    return environment->container.context().resolve<SessionTelemetryReporterKey>();
}

void MacWindowModel::reportCurrentScreen()
{
    // Nothing is reported while the application is busy or nobody is signed in, since the report
    // is attributed to the active identity.
    if (!application_->isAuthenticated() || application_->isBusy().get()) {
        return;
    }
    const std::shared_ptr<SessionTelemetryReporting> reporter = telemetryReporter();
    if (!reporter) {
        return;
    }
    const MacNavigationState& state = navigation_.get();
    // The top page of the path stands for the screen; with an empty path the root destination
    // does.
    const SessionTelemetryScreen screen =
        state.path().empty() ? sessionTelemetryScreen(state.destination()) : state.path().back().telemetryScreen();
    reporter->submitSemanticScreen(screen, SessionTelemetryAttribution::activeIdentity);
}

void MacWindowModel::reportRootDestination(AppRootDestination previous, AppRootDestination next)
{
    const std::shared_ptr<SessionTelemetryReporting> reporter = telemetryReporter();
    if (!reporter) {
        return;
    }
    // Going from liveTV to search counts as selected, from search to search as reselected. Callers
    // must therefore read `previous` before they change the navigation, or each selection would
    // look like a reselection.
    reporter->submitSemanticAction(previous == next ? SessionTelemetryAction::rootDestinationReselected
                                                    : SessionTelemetryAction::rootDestinationSelected,
                                   sessionTelemetryScreen(previous), sessionTelemetryTarget(next),
                                   SessionTelemetryActionOrigin::user, SessionTelemetryAttribution::activeIdentity);
}

void MacWindowModel::applyNavigationStackPath(const std::vector<MacContentRoute>& path,
                                              std::optional<std::uint64_t> generation,
                                              std::optional<AppRootDestination> destination)
{
    const MacApplicationModel& app = *application_;
    // A given `destination` must be the selected one, so the path of a stack just left is not laid
    // over another destination. An unchanged path ends here too, so a view that writes back the
    // path it was given causes neither a navigation change nor a second screen report.
    if (isClosed_.get() || !app.isAuthenticated() || app.isBusy().get() || app.isRestoring().get()
        || app.isShutdown().get() || (destination && *destination != navigation_.get().destination())
        || !generationMatches(generation) || path == navigation_.get().path()) {
        return;
    }
    const bool administrator = isAdministrator();
    changeNavigation([&](MacNavigationState& state) { state.replacePath(path, administrator); });
    reportCurrentScreen();
}

void MacWindowModel::discardForwardHistory(std::optional<std::uint64_t> generation)
{
    const MacApplicationModel& app = *application_;
    if (isClosed_.get() || !app.isAuthenticated() || app.isBusy().get() || app.isRestoring().get()
        || app.isShutdown().get() || !generationMatches(generation)) {
        return;
    }
    // With no forward history the navigation is left untouched, so no needless change is made.
    if (navigation_.get().canGoForward()) {
        changeNavigation([](MacNavigationState& state) { state.discardForwardHistory(); });
    }
}

void MacWindowModel::restore(const MacWindowRestorationState& snapshot)
{
    const std::optional<UserSession>& session = application_->session().get();
    // All checks come before the first change, so a refused snapshot leaves the navigation as it
    // was. It must have the current version, hold at most maximumRoutes routes, and belong to this
    // user and to the namespace of the present configuration.
    if (!session || snapshot.version != MacWindowRestorationState::currentVersion
        || snapshot.path.size() > MacWindowRestorationState::maximumRoutes || snapshot.ownerID != session->user().id()
        || snapshot.namespace_ != MacWindowRestorationState::namespaceFor(application_->configuration().get())) {
        return;
    }
    const bool administrator = session->user().isAdmin();
    // A single administrator route refuses the whole snapshot for other users; the path is not
    // shortened to the routes they may open.
    if (!administrator && std::ranges::any_of(snapshot.path, &MacContentRoute::requiresAdministrator)) {
        return;
    }
    const std::optional<AppRootDestination> destination = snapshot.rootDestination();
    if (!destination) {
        return;
    }
    // The saved path belongs to this destination, so the destination is selected before the path
    // is replaced.
    changeNavigation([&](MacNavigationState& state) { state.select(*destination); });
    changeNavigation([&](MacNavigationState& state) { state.replacePath(snapshot.path, administrator); });
}

MacWindowModel::SideEffect MacWindowModel::refresh(bool fromRoot)
{
    const std::uint64_t current = application_->generation().get();
    // For example, the first root refresh of generation 5 finds another value in
    // `rootRefreshedGeneration_` and leaves the sequence alone; the second finds 5 and raises it.
    // A refresh that does not come from the root view raises it each time.
    if (!fromRoot || rootRefreshedGeneration_ == current) {
        refreshSequence_.set(refreshSequence_.get() + 1);
    }
    if (fromRoot) {
        // Recorded only after the comparison above; set earlier, it would make the first root
        // refresh look like a repeated one.
        rootRefreshedGeneration_ = current;
    }
    if (!application_->featureEnvironment()) {
        const boost::uuids::uuid ticket = randomUUID();
        // From here on only this request's answer is accepted. An earlier fetch that still answers
        // carries another ticket.
        requestID_ = ticket;
        const std::uint64_t generation = application_->generation().get();
        isLoading_.set(true);
        error_.set(std::nullopt);
        // The effect holds the application weakly until it starts; after that the coroutine's own
        // shared pointer keeps it alive across the fetch.
        std::weak_ptr<MacApplicationModel> weakApplication = application_;
        SideEffect::RunOptions options;
        options.id = Architecture::ViewModelEffectID(catalogEffectID);
        // These fetches share one effect id, so a new one cancels the one in flight. The ticket
        // covers an answer that was already on its way.
        options.cancelInFlight = true;
        options.mapError = [ticket, generation](std::exception_ptr) -> std::optional<Action> {
            // The error itself is dropped. Failed carries the ticket and generation of this
            // request, so a late failure cannot put an error on a newer one.
            return Action{Action::Failed{ticket, generation}};
        };
        return SideEffect::run(
            [weakApplication, ticket, generation]() -> Architecture::Task<std::optional<Action>> {
                std::shared_ptr<MacApplicationModel> application = weakApplication.lock();
                if (!application) {
                    throw Architecture::CancellationError();
                }
                MovieListPage page = co_await application->fetchMovies();
                co_return Action{Action::Loaded{ticket, generation, std::move(page)}};
            },
            std::move(options));
    }
    // clearScreen drops the store without building another, so the next refresh does it here. An
    // existing store is kept, along with the models it holds.
    if (!features_.get()) {
        rebuildFeatureStore();
    }
    return SideEffect::none();
}

void MacWindowModel::applyLoaded(const Action::Loaded& loaded)
{
    // A stale answer is dropped whole. It does not even clear `isLoading_`, which by then may
    // belong to a newer request.
    if (loaded.ticket != requestID_ || loaded.generation != application_->generation().get()
        || !application_->isAuthenticated()) {
        return;
    }
    movies_.set(loaded.page.items);
    isLoading_.set(false);
    // With B selected and a new list of A and C, the selection is cleared; if B is still listed,
    // it survives the reload.
    if (const auto& selected = selectedMovieID_.get(); selected && !listHolds(loaded.page.items, *selected)) {
        selectedMovieID_.set(std::nullopt);
    }
    // The sheet is checked apart from the selection because it keeps its own movie id, and another
    // movie can be selected while it is shown.
    if (const auto& shown = modal_->presentedRoute().get(); shown && !listHolds(loaded.page.items, shown->movie)) {
        modal_->dismiss();
    }
}

Architecture::Task<MacWindowModel::SideEffect> MacWindowModel::handleAction(MacWindowAction action)
{
    if (isClosed_.get()) {
        co_return SideEffect::none();
    }
    const MacApplicationModel& app = *application_;
    // These conditions are read once and hold for the whole call, since nothing in this coroutine
    // suspends before it returns.
    const bool signedIn = app.isAuthenticated();
    const bool idle = !app.isBusy().get();
    const bool settled = !app.isRestoring().get() && !app.isShutdown().get();
    const bool online = !isOffline_.get();
    // Copied before any change, because the reports below compare it with the new destination.
    const auto previous = navigation_.get().destination();

    co_return std::visit(
        Overloaded{
            [&](const Action::SelectDestination& a) {
                // Neither being offline nor a running restore holds this back, unlike the reveal,
                // sidebar and search actions that follow.
                if (signedIn && idle && generationMatches(a.generation)) {
                    changeNavigation([&](MacNavigationState& s) { s.select(a.destination); });
                    reportRootDestination(previous, a.destination);
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::RevealDestination& a) {
                // Revealing a root also needs a settled application and an online window;
                // otherwise the action does nothing and reports nothing.
                if (signedIn && idle && settled && online && generationMatches(a.generation)) {
                    changeNavigation([&](MacNavigationState& s) { s.revealRoot(a.destination); });
                    reportRootDestination(previous, a.destination);
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::OpenSidebarRoute& a) {
                if (signedIn && idle && settled && online && generationMatches(a.generation)) {
                    const bool administrator = isAdministrator();
                    changeNavigation([&](MacNavigationState& s) { s.openSidebarRoute(a.route, administrator); });
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::FocusSearch& a) {
                // The generation is mandatory for this action, so it is compared directly instead
                // of through generationMatches.
                if (signedIn && idle && settled && online && a.generation == app.generation().get()) {
                    changeNavigation([](MacNavigationState& s) { s.revealSearchRoot(); });
                    // Raised even when search is already showing, so repeating the command still
                    // gives observers a new value to react to.
                    searchFocusSequence_.set(searchFocusSequence_.get() + 1);
                    reportRootDestination(previous, AppRootDestination::search);
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::Open& a) {
                if (signedIn && idle && generationMatches(a.generation)) {
                    // The user's rights are read when the action runs, not when it was submitted.
                    const bool administrator = isAdministrator();
                    changeNavigation([&](MacNavigationState& s) { s.open(a.route, administrator); });
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::ReplacePath& a) {
                if (signedIn && idle && generationMatches(a.generation)) {
                    const bool administrator = isAdministrator();
                    changeNavigation([&](MacNavigationState& s) { s.replacePath(a.routes, administrator); });
                    reportCurrentScreen();
                }
                return SideEffect::none();
            },
            [&](const Action::DiscardForwardHistory& a) {
                discardForwardHistory(a.generation);
                return SideEffect::none();
            },
            [&](const Action::RestoreNavigation& a) {
                if (signedIn && idle) {
                    // restore makes further checks of its own and can still refuse; no screen is
                    // reported from here in either case.
                    restore(a.snapshot);
                }
                return SideEffect::none();
            },
            [&](const Action::SelectMovie& a) {
                // An id outside the current list is ignored, so this action cannot select a movie
                // the window does not have.
                if (listHolds(movies_.get(), a.id)) {
                    selectedMovieID_.set(a.id);
                }
                return SideEffect::none();
            },
            [&](const Action::Loaded& a) {
                applyLoaded(a);
                return SideEffect::none();
            },
            [&](const Action::Failed& a) {
                // Only the latest request may report a failure. `movies_` is left alone, so a list
                // loaded earlier stays beside the error.
                if (a.ticket == requestID_ && a.generation == app.generation().get()) {
                    isLoading_.set(false);
                    error_.set(MacApplicationIssue::catalogFailed);
                }
                return SideEffect::none();
            },
            [&](const Action::Refresh& a) { return signedIn && idle && settled ? refresh(a.fromRoot) : SideEffect::none(); },
            [&](const Action::Back&) {
                changeNavigation([](MacNavigationState& s) { s.back(); });
                reportCurrentScreen();
                return SideEffect::none();
            },
            [&](const Action::Forward&) {
                // Going forward takes the present rights, which may differ from those the user had
                // when the page was first opened; going back needs none.
                const bool administrator = isAdministrator();
                changeNavigation([&](MacNavigationState& s) { s.forward(administrator); });
                reportCurrentScreen();
                return SideEffect::none();
            },
            [&](const Action::ContinueOffline&) {
                if (idle) {
                    // Signing in is not required to go offline. The store is built before the flag
                    // is set, so code reacting to `isOffline_` already finds it, provided the
                    // application has a composition.
                    if (!features_.get()) {
                        rebuildFeatureStore();
                    }
                    isOffline_.set(true);
                }
                return SideEffect::none();
            },
            [&](const Action::ReturnOnline&) {
                if (idle && settled) {
                    isOffline_.set(false);
                    application_->checkConnectivity();
                    // Pages are asked to reload whatever the connectivity check finds, and also
                    // when the window was not offline before.
                    refreshSequence_.set(refreshSequence_.get() + 1);
                }
                return SideEffect::none();
            },
            [&](const Action::ClearSelection&) {
                selectedMovieID_.set(std::nullopt);
                // The sheet goes along with the selection; DismissDetails closes it and keeps the
                // movie selected.
                modal_->dismiss();
                return SideEffect::none();
            },
            [&](const Action::ShowDetails&) {
                const auto& selected = selectedMovieID_.get();
                // The sheet opens only for a selected movie that the current list still holds;
                // with no selection nothing happens.
                if (signedIn && idle && selected && listHolds(movies_.get(), *selected)) {
                    modal_->present(MacWindowRoute{*selected});
                }
                return SideEffect::none();
            },
            [&](const Action::DismissDetails&) {
                modal_->dismiss();
                return SideEffect::none();
            },
            [&](const Action::Close&) {
                // close() shuts down the action runtime while this action is still being handled,
                // so all that may follow is returning the empty effect.
                close();
                return SideEffect::none();
            },
        },
        action.value);
}

} // namespace Vantrel

// Explicit instantiation emits the members of the base template in this translation unit, where
// the window's own definitions are at hand.
template class Architecture::ViewModel<Vantrel::MacWindowModel, Vantrel::MacWindowAction>;
