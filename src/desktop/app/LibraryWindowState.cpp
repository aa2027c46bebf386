#include "desktop/app/LibraryWindowState.h"

#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "desktop/app/ViewEnvironment.h"
#include "desktop/bridge/QtValues.h"
#include "desktop/views/NavigationHostBinding.h"
#include "desktop/window/FocusedWindowValues.h"
#include "shell/window/MacWindowModel.h"
#include "shell/window/MacWindowRestorationState.h"

#include <QtCore/QPointer>

#include <vector>

namespace Vantrel::Desktop {

namespace {

/// What the window shows: the root destination, and the page on top of its stack, if any.
struct Shown {
    AppRootDestination destination = AppRootDestination::home;
    std::optional<MacContentRoute> top;
    friend bool operator==(const Shown&, const Shown&) = default;
};

/// The window's sign-out: only while the window is still current when the task runs (open,
/// its feature store live, and the generation it was shown in still the application's).
Architecture::Task<void> signOutIfCurrent(std::weak_ptr<MacWindowModel> weak, std::uint64_t generation)
{
    std::shared_ptr<MacWindowModel> window = weak.lock();
    if (!window || window->isClosed()) {
        co_return;
    }
    const std::shared_ptr<MacFeatureStore>& features = window->features().get();
    std::shared_ptr<MacApplicationModel> application = window->application();
    if (application->generation().get() != generation || (features && features->isInvalidated())) {
        co_return;
    }
    co_await application->signOut();
}

Shown shownBy(const MacNavigationState& navigation)
{
    const std::vector<MacContentRoute>& path = navigation.path();
    return Shown{navigation.destination(), path.empty() ? std::nullopt : std::optional(path.back())};
}

} // namespace

struct LibraryWindowState::State {
    std::shared_ptr<MacWindowModel> window;
    std::shared_ptr<Architecture::Observable<Shown>> shown = std::make_shared<Architecture::Observable<Shown>>(Shown{});
    RootSelectionHost host;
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

LibraryWindowState::LibraryWindowState(std::shared_ptr<MacWindowModel> window, QObject* parent)
    : ScreenAdapter(window, ModelOwnership::owned, parent), state_(std::make_unique<State>())
{
    state_->window = std::move(window);
    State& model = *state_;
    auto follow = [&model](const Shown& shown) {
        std::string top = shown.top ? std::string(kindName(shown.top->kind())) : std::string();
        model.host.show(NavigationPage(QUrl(QStringLiteral("qrc:/qt/qml/Vantrel/Desktop/qml/DestinationPlaceholder.qml")),
                                       {{QStringLiteral("destination"), toQt(rawValue(shown.destination))},
                                        {QStringLiteral("title"), toQt(title(shown.destination))},
                                        {QStringLiteral("route"), toQt(top)}}));
    };
    follow(model.shown->get());
    model.subscriptions.push_back(model.shown->observe(follow));
    if (!model.window) {
        return;
    }
    model.shown->set(shownBy(model.window->navigation().get()));
    auto published = [this](const auto&) { Q_EMIT publishedChanged(); };
    model.subscriptions.push_back(model.window->navigation().observe([this](const MacNavigationState& navigation) {
        state_->shown->set(shownBy(navigation));
        saveNavigation();
        Q_EMIT publishedChanged();
    }));
    model.subscriptions.push_back(model.window->isClosedValue().observe(published));
    model.subscriptions.push_back(model.window->isOfflineValue().observe(published));
    model.subscriptions.push_back(model.window->selectedMovieID().observe(published));
    model.subscriptions.push_back(model.window->refreshSequence().observe([this](std::uint64_t sequence) {
        if (state_->environment) {
            state_->environment->setRefreshSequence(sequence);
        }
    }));
    applicationChanged();
}

LibraryWindowState::~LibraryWindowState()
{
    state_->subscriptions.clear();
    // The window goes with its view.
    if (state_->window) {
        state_->window->close();
    }
}

const std::shared_ptr<MacWindowModel>& LibraryWindowState::window() const noexcept
{
    return state_->window;
}

RootSelectionHost* LibraryWindowState::destinationHost() const
{
    return &state_->host;
}

void LibraryWindowState::setNavigationText(const QString& text)
{
    if (text == navigationText_) {
        return;
    }
    navigationText_ = text;
    Q_EMIT navigationTextChanged();
}

void LibraryWindowState::publishIn(QWindow* window)
{
    if (FocusedWindowValues* values = FocusedWindowValues::of(window)) {
        values->setWindow(state_->window);
    }
}

void LibraryWindowState::attachEnvironment(ViewEnvironment* environment)
{
    state_->environment = environment;
    state_->valuesGeneration.reset();
    if (!environment) {
        return;
    }
    // Everything the window shows is inside the library window, whose toolbar has Refresh.
    environment->setHasLibraryToolbar(true);
    // The player has no coordinator with a request yet: no playback is ever on screen.
    environment->setPrimaryPlaybackActive(false);
    writeWindowValues();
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
    // What the window offers belongs to the generation it is shown in.
    const std::uint64_t generation = application.generation().get();
    if (state_->valuesGeneration != generation) {
        state_->valuesGeneration = generation;
        environment->setSignOutAction([weak = std::weak_ptr<MacWindowModel>(window), generation] {
            Architecture::spawn(signOutIfCurrent(weak, generation), &Architecture::mainExecutor());
        });
    }
}

void LibraryWindowState::applicationChanged()
{
    writeWindowValues();
    restoreNavigation();
    Q_EMIT publishedChanged();
}

void LibraryWindowState::saveNavigation()
{
    const std::shared_ptr<MacWindowModel>& window = state_->window;
    const MacApplicationModel& application = *window->application();
    const std::shared_ptr<MacFeatureStore>& features = window->features().get();
    if (state_->restoredGeneration != application.generation().get() || (features && features->isInvalidated())) {
        return;
    }
    const std::optional<UserSession>& session = application.session().get();
    if (!session) {
        return;
    }
    const MacWindowRestorationState snapshot(session->user().id(),
                                             MacWindowRestorationState::namespaceFor(application.configuration().get()),
                                             window->navigation().get());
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
    state_->restoredGeneration = generation;
    const std::optional<UserSession>& session = application.session().get();
    if (!session || !window->navigation().get().path().empty()) {
        return;
    }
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
