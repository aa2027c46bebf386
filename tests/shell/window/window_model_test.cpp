/*
 * Drives MacWindowModel and its toolbar controls through a test harness that owns the application
 * model and its run loop. Most tests put a scene into a known state, send it actions, let the loop
 * go idle, and then compare navigation, counters or reported events. Scene has a plain application
 * model, while ComposedScene adds the environment that gives the window a feature store and a
 * telemetry reporter. Many checks turn on the session generation: an action or control carrying
 * another generation than the model's current one must have no effect.
 */
#include "shell/model/model_test_support.h"
#include "client/app/SessionTelemetryRelay.h"
#include "client/networking/ApplicationURLSession.h"
#include "client/networking/NetworkFactory.h"
#include "platform/CurlApplicationURLSession.h"
#include "client/telemetry/SessionTelemetryReporting.h"
#include "shell/composition/AppEnvironment.h"
#include "shell/window/MacWindowControls.h"
#include "shell/window/MacWindowModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace Vantrel {
namespace WindowModelTests {

using ModelTesting::Harness;
using Action = MacWindowAction;

const MacContentRoute A = MacContentRoute::person(1);
const MacContentRoute B = MacContentRoute::tmdbMovie(2);
const MacContentRoute C = MacContentRoute::movieGenre("Drama");
// Not part of the path that Scene builds, so opening it or replacing the path with it is a visible
// change.
const MacContentRoute D = MacContentRoute::requests();

/// What an action may have changed in a window.
struct Fingerprint {
    MacNavigationState navigation;
    std::uint64_t refresh;
    std::uint64_t searchFocus;
    bool offline;
    bool closed;
    // The defaulted comparison covers all fields, so a field added here takes part in the checks
    // without further code.
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

// The values are matched to the fields by position; the two counters share a type, as do the two
// flags, so a swapped pair would compile unnoticed.
Fingerprint fingerprint(const MacWindowModel& window)
{
    return {window.navigation().get(), window.refreshSequence().get(), window.searchFocusSequence().get(),
            window.isOffline(), window.isClosed()};
}

// staleGeneration builds the same scene as signedIn; the difference lies in the action, which is
// sent with a generation one too high.
enum class State { signedIn, offline, staleGeneration, signedOut, restoring, busy, shutDown };

// Read with at(), which throws for a missing key, so a new State needs an entry here before it
// joins the table test.
const std::map<State, const char*> stateNames = {
    {State::signedIn, "signed in"}, {State::offline, "offline"},     {State::staleGeneration, "stale generation"},
    {State::signedOut, "signed out"}, {State::restoring, "restoring"}, {State::busy, "busy"},
    {State::shutDown, "shut down"},
};

/// A window on the application model driven into `state`; when signed in its home stack is
/// [A, B] with C to go forward to.
struct Scene {
    // Declared first and therefore destroyed last, after the window and the latch that depend on
    // its loop.
    Harness h;
    std::shared_ptr<ModelTesting::Latch> loginLatch = std::make_shared<ModelTesting::Latch>();
    std::shared_ptr<MacWindowModel> window;

    explicit Scene(State state)
    {
        if (state == State::restoring) {
            h.makeModel();
        } else {
            // busy starts signed out like signedOut, because the login that makes the model busy
            // is begun further down.
            h.startModel(state == State::signedOut || state == State::busy ? std::nullopt
                                                                          : std::optional(ModelTesting::session(1)));
        }
        window = MacWindowModel::make(h.model);
        if (h.model->isAuthenticated()) {
            // Going back from [A, B, C] leaves the path [A, B] and puts C on the forward stack, so
            // back, forward and discarding forward history each have something to change.
            send({Action::ReplacePath{{A, B, C}, std::nullopt}});
            send({Action::Back{}});
        }
        if (state == State::offline) {
            send({Action::ContinueOffline{}});
        }
        if (state == State::busy) {
            // Captures of a coroutine lambda live in the closure, not in the coroutine frame, so
            // the closure has to outlive the login suspended on the latch.
            h.answerLogin = [latch = loginLatch](LoginRequest) -> Architecture::Task<UserSession> {
                co_await latch->wait();
                co_return ModelTesting::session(2);
            };
            // Begun without waiting for its result: the login cannot finish until the destructor
            // opens the latch, so waiting here would block the test.
            h.begin(h.model->login("ada@example.com", "pw"));
            EXPECT_TRUE(h.model->isBusy().get());
        }
        if (state == State::shutDown) {
            h.model->shutdown();
            h.idle();
        }
    }
    ~Scene()
    {
        // Releases a login still suspended in the busy state, then drains the loop while the
        // harness and window are alive. In the other states nothing waits on the latch.
        loginLatch->open();
        h.idle();
    }

    void send(Action action)
    {
        try {
            h.run(window->submitActionAndWait(std::move(action)));
        } catch (const Architecture::CancellationError&) {
            // `close` shuts the window's runtime down while its own submission waits.
        }
        // Lets work that the action merely started, such as follow-up tasks, run as far as it can
        // before the caller looks at the window.
        h.idle();
    }
};

// Runs 14 actions against 7 states, each pair in a new Scene, so no result depends on what an
// earlier action left behind. A row lists the states in which the fingerprint must change; in the
// rest it must stay equal, which checks refusals as strictly as effects.
TEST(MacWindowModelTest, EachActionAppliesOnlyUnderItsGuards)
{
    using enum State;
    const std::vector<State> states = {signedIn, offline, staleGeneration, signedOut, restoring, busy, shutDown};
    struct Row {
        const char* name;
        // A factory rather than a ready action, because the generation is known only once the
        // scene exists. Rows that ignore the argument carry no generation, so they give the same
        // result for staleGeneration as for signedIn.
        std::function<Action(std::uint64_t generation)> make;
        std::set<State> changes;
    };
    const MacWindowRestorationState snapshot = [] {
        MacNavigationState navigation;
        navigation.select(AppRootDestination::movies);
        navigation.open(D, false);
        // Same account and namespace as the signed-in scenes, with a destination and path that
        // differ from theirs, so an accepted restore shows up in the fingerprint.
        return MacWindowRestorationState(ModelTesting::session(1).user().id(),
                                         MacWindowRestorationState::namespaceFor(APIConfiguration::production()),
                                         navigation);
    }();
    // Where a guard passes but the window has nothing to change (empty stacks once signed out,
    // already offline), the row lists no change either.
    const std::vector<Row> rows = {
        {"selectDestination", [](auto g) { return Action{Action::SelectDestination{AppRootDestination::movies, g}}; },
         {signedIn, offline}},
        {"revealDestination", [](auto g) { return Action{Action::RevealDestination{AppRootDestination::home, g}}; },
         {signedIn}},
        {"openSidebarRoute", [](auto g) { return Action{Action::OpenSidebarRoute{MacContentRoute::profile(), g}}; },
         {signedIn}},
        {"focusSearch", [](auto g) { return Action{Action::FocusSearch{g}}; }, {signedIn}},
        {"open", [](auto g) { return Action{Action::Open{D, g}}; }, {signedIn, offline}},
        {"replacePath", [](auto g) { return Action{Action::ReplacePath{{D}, g}}; }, {signedIn, offline}},
        {"discardForwardHistory", [](auto g) { return Action{Action::DiscardForwardHistory{g}}; }, {signedIn, offline}},
        {"restoreNavigation", [&](auto) { return Action{Action::RestoreNavigation{snapshot}}; },
         {signedIn, offline, staleGeneration}},
        {"refresh", [](auto) { return Action{Action::Refresh{}}; }, {signedIn, offline, staleGeneration}},
        {"back", [](auto) { return Action{Action::Back{}}; }, {signedIn, offline, staleGeneration}},
        {"forward", [](auto) { return Action{Action::Forward{}}; }, {signedIn, offline, staleGeneration}},
        {"continueOffline", [](auto) { return Action{Action::ContinueOffline{}}; },
         {signedIn, staleGeneration, signedOut, restoring}},
        {"returnOnline", [](auto) { return Action{Action::ReturnOnline{}}; },
         {signedIn, offline, staleGeneration, signedOut}},
        {"close", [](auto) { return Action{Action::Close{}}; },
         {signedIn, offline, staleGeneration, signedOut, restoring, busy}},
    };
    for (const Row& row : rows) {
        for (const State state : states) {
            Scene scene(state);
            const std::uint64_t current = scene.h.model->generation().get();
            const Fingerprint before = fingerprint(*scene.window);
            // With a current generation of 3, for example, the staleGeneration state sends 4 and
            // the others send 3.
            scene.send(row.make(state == staleGeneration ? current + 1 : current));
            // returnOnline is listed for signedIn although that window is not offline, so the
            // difference there has to come from another field than the offline flag.
            EXPECT_EQ(fingerprint(*scene.window) != before, row.changes.contains(state))
                << row.name << " when " << stateNames.at(state);
        }
    }
}

TEST(MacWindowModelTest, CloseTearsDownOnceAndDetaches)
{
    Scene scene(State::signedIn);
    int focused = 0;
    scene.window->setFocusHandler([&] { ++focused; });
    scene.window->focus();
    EXPECT_EQ(focused, 1);
    scene.window->close();
    EXPECT_TRUE(scene.window->isClosed());
    EXPECT_TRUE(scene.window->navigation().get().path().empty());
    // Taken after the first close, so the calls below are measured against the closed window and
    // not against its earlier state.
    const Fingerprint closed = fingerprint(*scene.window);
    scene.window->close();
    scene.window->focus();
    // Passing no generation and no destination leaves those two guards nothing to reject, so it is
    // the closed window itself that must ignore the path.
    scene.window->applyNavigationStackPath({A}, std::nullopt, std::nullopt);
    scene.window->discardForwardHistory(std::nullopt);
    scene.send({Action::Refresh{}});
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(fingerprint(*scene.window), closed);

    // A window made after the application shut down is closed at once.
    scene.h.model->shutdown();
    scene.h.idle();
    EXPECT_TRUE(MacWindowModel::make(scene.h.model)->isClosed());
}

TEST(MacWindowModelTest, StackPathsApplyUnderTheirGuards)
{
    Scene scene(State::signedIn);
    MacWindowModel& window = *scene.window;
    const std::uint64_t g = scene.h.model->generation().get();
    // Two refusals, one for each guard: first a generation that is one too high, then a
    // destination that is not the selected one, since the window is at home.
    window.applyNavigationStackPath({A, D}, g + 1, std::nullopt);
    window.applyNavigationStackPath({A, D}, std::nullopt, AppRootDestination::movies);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A, B}));
    window.applyNavigationStackPath({A}, g, AppRootDestination::home);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A}));
    // Shortening [A, B] to [A] moves B onto the forward stack that already held C. The page left
    // last sits at the end.
    EXPECT_EQ(window.navigation().get().forwardPath(), (MacNavigationState::Path{C, B}));
    // The path is refused as a whole because of the admin route; its acceptable first part is not
    // applied separately.
    window.applyNavigationStackPath({A, MacContentRoute::admin()}, std::nullopt, std::nullopt);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A}));

    int changes = 0;
    // The count is still 0 after the refused call below, so observing does not deliver the current
    // value on subscription.
    auto subscription = window.navigation().observe([&](const MacNavigationState&) { ++changes; });
    window.discardForwardHistory(g + 1);
    EXPECT_EQ(changes, 0);
    window.discardForwardHistory(g);
    EXPECT_EQ(changes, 1);
    window.discardForwardHistory(g);
    EXPECT_EQ(changes, 1) << "an empty forward stack is not touched";
}

// Covers the life of a list load: replaced by a newer one, finished, answered under a foreign
// ticket, and finally overtaken by a sign-out.
TEST(MacWindowModelTest, SignInClearsTheWindowAndALateListLoadIsIgnored)
{
    Scene scene(State::signedIn);
    auto latch = std::make_shared<ModelTesting::Latch>();
    // Borrows the user id of an unrelated test session simply as a fixed UUID for the movie.
    const boost::uuids::uuid movie = ModelTesting::session(7).user().id();
    scene.h.answerMovies = [latch, movie]() -> Architecture::Task<MovieListPage> {
        // Holds the answer back until the test opens the latch. Because send still returns, a
        // refresh evidently does not wait for its load.
        co_await latch->wait();
        std::vector<MovieListItem> items;
        items.emplace_back(movie, "Title", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::vector<std::string>{}, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::vector<VideoItem>{});
        co_return MovieListPage(std::move(items), PageMetadata(1, 24, 1, 1));
    };
    // Two refreshes: the second cancels the first load ("mac-catalog").
    scene.send({Action::Refresh{}});
    scene.send({Action::Refresh{}});
    EXPECT_TRUE(scene.window->isLoading().get());
    latch->open();
    scene.h.idle();
    ASSERT_EQ(scene.window->movies().get().size(), 1u);
    // Both loads reached the fetch, yet the list holds one movie, so the replaced load added
    // nothing.
    EXPECT_EQ(scene.h.movieFetches, 2);
    EXPECT_FALSE(scene.window->isLoading().get());

    scene.send({Action::SelectMovie{movie}});
    scene.send({Action::ShowDetails{}});
    EXPECT_EQ(scene.window->modal()->presentedRoute().get(), MacWindowRoute{movie});
    EXPECT_EQ(scene.window->selectedMovie()->id, movie);

    // A result carrying an old ticket is ignored; a current one that no longer holds the
    // selection clears it and closes its sheet.
    const std::uint64_t g = scene.h.model->generation().get();
    // The generation is current and the ticket random, so the ticket alone must cause the refusal.
    // Were the empty page accepted, the list would shrink from 1 to 0.
    scene.send({Action::Loaded{randomUUID(), g, MovieListPage({}, PageMetadata(1, 24, 0, 0))}});
    EXPECT_EQ(scene.window->movies().get().size(), 1u);
    scene.send({Action::Failed{randomUUID(), g}});
    EXPECT_FALSE(scene.window->error().get());

    // Closed again so that the next load is suspended during the sign-out and its answer arrives
    // after the window was cleared. That answer contains a movie, so a late result that was
    // applied would leave the list non-empty.
    latch->close();
    scene.send({Action::Refresh{}});
    scene.h.run(scene.h.model->signOut());
    scene.h.idle();
    latch->open();
    scene.h.idle();
    EXPECT_TRUE(scene.window->movies().get().empty());
    EXPECT_FALSE(scene.window->isLoading().get());
    EXPECT_FALSE(scene.window->modal()->isPresented());
    // Equality with a default state covers destination, path and forward history in one check.
    EXPECT_EQ(scene.window->navigation().get(), MacNavigationState());
}

TEST(MacWindowModelTest, AFailedLoadShowsTheCatalogIssueUntilTheNextRefresh)
{
    Scene scene(State::signedIn);
    bool fail = true;
    // Because of the co_return below, this lambda is a coroutine: the throw surfaces through the
    // returned task, as a failed network load would, and not at the call.
    scene.h.answerMovies = [&fail]() -> Architecture::Task<MovieListPage> {
        if (fail) {
            throw std::runtime_error("offline");
        }
        co_return MovieListPage({}, PageMetadata(1, 24, 0, 0));
    };
    scene.send({Action::Refresh{}});
    EXPECT_EQ(scene.window->error().get(), MacApplicationIssue::catalogFailed);
    EXPECT_FALSE(scene.window->isLoading().get());
    fail = false;
    scene.send({Action::Refresh{}});
    EXPECT_FALSE(scene.window->error().get());
}

} // namespace WindowModelTests
} // namespace Vantrel

namespace Vantrel {
namespace WindowModelTests {

// Keeps screen and action reports as lines of text in order of arrival, so a test can compare a
// whole sequence at once. Lifecycle reports are dropped, and the snapshots answer that there is no
// active session.
class RecordingReporter final : public SessionTelemetryReporting {
public:
    std::vector<std::string> events;
    void submitLifecycle(ClientSessionLifecycleEvent) override {}
    void submitScreen(std::string screen) override { events.push_back("screen " + screen); }
    void submitAction(std::string name, std::optional<std::string> screen, std::optional<std::string> target) override
    {
        // Written as name, current screen, target, with "-" for an absent part; going from home to
        // movies gives "root_destination_selected home movies".
        events.push_back(name + " " + screen.value_or("-") + " " + target.value_or("-"));
    }
    std::optional<SessionTelemetryCorrelationContext> activeCorrelationContextSnapshot() const override
    {
        return std::nullopt;
    }
    std::optional<UUID> activeAppSessionIDSnapshot() const override { return std::nullopt; }
    Architecture::Task<void> recordLifecycle(ClientSessionLifecycleEvent) override { co_return; }
    Architecture::Task<void> recordLifecycleLocally(ClientSessionLifecycleEvent) override { co_return; }
    Architecture::Task<void> activeIdentityDidChange() override { co_return; }
    Architecture::Task<void> flush() override { co_return; }
};

struct DetailAction {
    struct Load {};
    std::variant<Load> value;
    // Names follow the order of the variant's alternatives, so both lists have to grow together.
    static constexpr std::array<std::string_view, 1> caseNames{"load"};
    Architecture::ActionCase actionCase() const { return Architecture::caseOf(value, caseNames); }
};

/// A detail screen model that counts its retirements.
class ModelTestingDetail final : public Architecture::ViewModel<ModelTestingDetail, DetailAction> {
public:
    static constexpr std::string_view typeName = "ModelTestingDetail";
    explicit ModelTestingDetail(int* retired) : retired_(retired) {}
    Architecture::Task<SideEffect> handleAction(DetailAction) override { co_return SideEffect::none(); }
    void shutdownActionRuntime()
    {
        // Counts first and then passes on to the base class, so the real runtime is still shut
        // down.
        ++*retired_;
        ViewModel::shutdownActionRuntime();
    }

private:
    // Not owned: the counter belongs to the test and must still exist when the model is shut down.
    int* retired_;
};

/// A signed-in window whose application has a composition: its container holds the recording
/// reporter.
struct ComposedScene {
    Harness h;
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    std::shared_ptr<MacWindowModel> window;

    // Takes the services by value, gives them an environment and returns them. The environment and
    // the network factory inside it share the storage already in the services, so both see the
    // same session.
    MacApplicationServices composed(MacApplicationServices services)
    {
        NetworkFactory::Dependencies dependencies;
        dependencies.sessionStorage = services.storage;
        services.environment = std::make_shared<AppEnvironment>(AppEnvironment{
            services.configuration, services.storage, nullptr,
            NetworkFactory(services.configuration, std::move(dependencies)),
            Architecture::DependencyContainer().register_<SessionTelemetryReporterKey>(reporter),
            std::make_shared<SessionTelemetryRelay>()});
        return services;
    }

    explicit ComposedScene(bool isAdmin = false)
    {
        ApplicationURLSession::installSessionMaker(CurlApplicationURLSession::maker());
        // Made directly so that the services can be wrapped in composed(). The second argument
        // wraps them again for a new configuration, which keeps the same reporter in use. It
        // captures this, so the scene must stay where it was built.
        h.model = MacApplicationModel::make(
            composed(h.makeServices(APIConfiguration::production())),
            [this](const APIConfiguration& next) { return composed(h.makeServices(next)); },
            [](const APIConfiguration&) {}, h.collaborators());
        // Stored before start(), so the model finds a session and comes up signed in.
        EXPECT_TRUE(h.run(h.storage()->setSession(ModelTesting::session(1, isAdmin))));
        h.run(h.model->start());
        h.idle();
        window = MacWindowModel::make(h.model);
        // Drops whatever was reported during start-up, leaving the tests to compare just their own
        // events.
        reporter->events.clear();
    }

    // Unlike Scene::send this does not catch CancellationError, so it does not suit an action that
    // closes the window.
    void send(Action action)
    {
        h.run(window->submitActionAndWait(std::move(action)));
        h.idle();
    }
};

TEST(MacWindowModelCompositionTest, OneScreenReportPerAcceptedNavigationAction)
{
    ComposedScene scene;
    ASSERT_TRUE(scene.window->features().get());
    EXPECT_EQ(scene.window->features().get()->maximumInactiveDetailModels(), 12u);
    const auto g = scene.h.model->generation().get();
    scene.send({Action::SelectDestination{AppRootDestination::movies, g}});
    // Selecting the destination already shown is accepted too, but is reported as reselected,
    // followed by the same screen.
    scene.send({Action::SelectDestination{AppRootDestination::movies, std::nullopt}});
    scene.send({Action::Open{A, std::nullopt}});
    scene.send({Action::Open{A, std::nullopt}});
    // The admin page does not open for this account, yet the action still reports the screen in
    // view, which gives the third "screen person_detail".
    scene.send({Action::Open{MacContentRoute::admin(), std::nullopt}});
    // A single step back lands on the movies root, so opening A twice put it on the path once.
    scene.send({Action::Back{}});
    scene.send({Action::DiscardForwardHistory{std::nullopt}});
    scene.send({Action::Open{B, g + 1}}); // stale: refused, no report
    scene.send({Action::FocusSearch{g}});
    // Produces no event: in the expected list "screen movie_genre" follows "screen search"
    // directly.
    scene.send({Action::RestoreNavigation{MacWindowRestorationState(
        ModelTesting::session(1).user().id(), MacWindowRestorationState::namespaceFor(APIConfiguration::production()),
        MacNavigationState())}});
    // The restored path is empty already, so this changes and reports nothing, whereas the path
    // with C below gives the last event.
    scene.window->applyNavigationStackPath({}, std::nullopt, std::nullopt);
    scene.window->applyNavigationStackPath({C}, std::nullopt, std::nullopt);
    EXPECT_EQ(scene.reporter->events,
              (std::vector<std::string>{
                  "root_destination_selected home movies", "screen movies",
                  "root_destination_reselected movies movies", "screen movies",
                  "screen person_detail", "screen person_detail", "screen person_detail", "screen movies",
                  "root_destination_selected movies search", "screen search",
                  "screen movie_genre"}));
}

TEST(MacWindowModelCompositionTest, ClearingInvalidatesTheStoreBeforeResettingNavigation)
{
    ComposedScene scene;
    MacWindowModel& window = *scene.window;
    // Without a page on the path, clearing might not change the navigation and the observer below
    // would have nothing to record.
    scene.send({Action::Open{A, std::nullopt}});
    // This reference keeps the old store alive after the window lets go of it, so its state can be
    // read and the later comparison cannot meet a reused address.
    const std::shared_ptr<MacFeatureStore> store = window.features().get();
    int retired = 0;
    // The closure is a temporary that lasts until the end of this full expression, which includes
    // run(), so its captured references stay valid while the coroutine executes.
    scene.h.run([&]() -> Architecture::Task<void> {
        store->detailModel<ModelTestingDetail>(A, [&] { return std::make_shared<ModelTestingDetail>(&retired); });
        co_return;
    }());
    std::vector<std::string> seen;
    auto subscription = window.navigation().observe([&](const MacNavigationState& state) {
        // Samples the store at the moment navigation changes. Resetting navigation first would
        // record "live" or "held" here, meaning that observers could still reach detail models of
        // the old session.
        seen.push_back(std::string(store->isInvalidated() ? "invalidated" : "live") + (window.features().get() ? " held" : " dropped")
                       + (state.path().empty() ? " empty" : " path"));
    });
    const auto scroll = window.scrollPositions();
    window.applicationDidChange();
    EXPECT_EQ(seen, (std::vector<std::string>{"invalidated dropped empty"}));
    EXPECT_EQ(retired, 1);
    EXPECT_NE(window.scrollPositions(), scroll);

    // The next refresh builds a new store.
    scene.send({Action::Refresh{}});
    ASSERT_TRUE(window.features().get());
    EXPECT_NE(window.features().get(), store);
}

} // namespace WindowModelTests
} // namespace Vantrel

namespace Vantrel {
namespace WindowModelTests {

class FakeAdmin final : public MacAdminNavigationModeling {
public:
    boost::uuids::uuid context = randomUUID();
    bool retired = false;
    bool authorized = true;
    int history = 0;
    bool isRetired() const override { return retired; }
    boost::uuids::uuid contextID() const override { return context; }
    bool canPerform(const boost::uuids::uuid& id, const std::optional<UserSession>& session) const override
    {
        // Needs four things together: the authorized flag, the matching context id, a session, and
        // an admin user in that session.
        return authorized && id == context && session && session->user().isAdmin();
    }
    bool canBack() const override { return history > 0; }
    bool canForward() const override { return false; }
    Architecture::Task<void> back() override
    {
        --history;
        co_return;
    }
    Architecture::Task<void> forward() override { co_return; }
};

class FakeAdminRefresh final : public MacAdminRefreshing {
public:
    bool available = true;
    int performed = 0;
    bool isAvailable() const override { return available; }
    // Counts the call and reports success; the comma expression yields its right-hand value, true.
    bool perform() override { return ++performed, true; }
};

TEST(MacWindowControlsTest, BackInTheConsoleWhileItIsOnTopWithHistory)
{
    // Signed in as an admin, since the window would otherwise refuse the admin route that this
    // test puts on top.
    ComposedScene scene(true);
    auto admin = std::make_shared<FakeAdmin>();
    admin->history = 1;
    scene.send({Action::ReplacePath{{A, MacContentRoute::admin()}, std::nullopt}});
    const MacWindowNavigationControls controls(scene.window, admin);
    ASSERT_EQ(controls.visibleAdmin(), admin);
    // The first step back is spent in the console: its history drops from 1 to 0 and the window
    // keeps both pages. The second finds no history there and removes the admin page, so the same
    // controls object reads the state anew at each use.
    scene.h.run(controls.back());
    EXPECT_EQ(admin->history, 0);
    EXPECT_EQ(scene.window->navigation().get().path().size(), 2u);
    scene.h.run(controls.back());
    EXPECT_EQ(scene.window->navigation().get().path(), (MacNavigationState::Path{A}));

    // Retired or foreign consoles are ignored; a control from before a session change is inert.
    scene.send({Action::Forward{}});
    admin->retired = true;
    EXPECT_FALSE(MacWindowNavigationControls(scene.window, admin).visibleAdmin());
    admin->retired = false;
    admin->authorized = false;
    EXPECT_FALSE(MacWindowNavigationControls(scene.window, admin).visibleAdmin());
    const MacWindowNavigationControls before(scene.window, nullptr);
    EXPECT_TRUE(before.canBack());
    scene.h.run(scene.h.model->signOut());
    scene.h.idle();
    EXPECT_FALSE(before.canBack());
    EXPECT_FALSE(before.canForward());
}

TEST(MacWindowControlsTest, RefreshOwnersAndChecks)
{
    using Page = MacPageRefreshTarget::Kind;
    ComposedScene scene(true);
    auto admin = std::make_shared<FakeAdmin>();
    auto adminRefresh = std::make_shared<FakeAdminRefresh>();
    // Serves both as the model that a page target refers to and as the counter of page refreshes.
    auto pageModel = std::make_shared<int>(0);
    const auto page = [&](Page kind, bool enabled) {
        return MacPageRefreshTarget(kind, pageModel, "refresh", enabled, [&] { return ++*pageModel, true; });
    };
    struct Case {
        const char* name;
        std::vector<Action> setup;
        std::optional<MacPageRefreshTarget> pageTarget;
        // Whether an admin refresh is supplied. The preferences case supplies one and still
        // expects no button and no refresh, so its presence alone is not enough.
        bool adminTarget;
        bool button;
        bool canRefresh;
    };
    const std::vector<Case> cases = {
        {"home root", {}, std::nullopt, false, true, true},
        {"live TV root, its page", {{Action::SelectDestination{AppRootDestination::liveTV, std::nullopt}}}, page(Page::liveTV, true), false, true, true},
        {"live TV root, another page", {{Action::SelectDestination{AppRootDestination::liveTV, std::nullopt}}}, page(Page::profile, true), false, true, false},
        {"profile disabled", {{Action::Open{MacContentRoute::profile(), std::nullopt}}}, page(Page::profile, false), false, true, false},
        {"preferences", {{Action::Open{MacContentRoute::preferences(), std::nullopt}}}, std::nullopt, true, false, false},
        {"requests", {{Action::Open{MacContentRoute::requests(), std::nullopt}}}, std::nullopt, false, true, true},
        {"admin without target", {{Action::Open{MacContentRoute::admin(), std::nullopt}}}, std::nullopt, false, true, false},
        {"admin with target", {{Action::Open{MacContentRoute::admin(), std::nullopt}}}, std::nullopt, true, true, true},
        {"offline detail page", {{Action::Open{A, std::nullopt}}, {Action::ContinueOffline{}}}, page(Page::downloads, true), false, true, true},
    };
    for (const Case& c : cases) {
        // All cases share one scene, so each begins by returning to an online window at home with
        // an empty path; the offline mode or pages of one case would otherwise leak into the next.
        scene.send({Action::ReturnOnline{}});
        scene.send({Action::SelectDestination{AppRootDestination::home, std::nullopt}});
        scene.send({Action::ReplacePath{{}, std::nullopt}});
        for (const Action& action : c.setup) {
            scene.send(action);
        }
        const MacWindowRefreshControls controls(scene.window, admin, c.adminTarget ? adminRefresh : nullptr, c.pageTarget);
        EXPECT_EQ(controls.showsToolbarButton(), c.button) << c.name;
        EXPECT_EQ(controls.canRefresh(), c.canRefresh) << c.name;
        const std::uint64_t refreshes = scene.window->refreshSequence().get();
        const int pages = *pageModel;
        const int admins = adminRefresh->performed;
        EXPECT_EQ(controls.perform(), c.canRefresh) << c.name;
        scene.h.idle();
        // Adds up what the window, the page and the admin console each started. An enabled control
        // must give exactly 1: a press that refreshed both window and page would give 2, and a
        // disabled one must give 0.
        const int started = int(scene.window->refreshSequence().get() - refreshes) + (*pageModel - pages)
                            + (adminRefresh->performed - admins);
        EXPECT_EQ(started, c.canRefresh ? 1 : 0) << c.name;
    }

    // A control built before the generation moved never refreshes.
    const MacWindowRefreshControls stale(scene.window, nullptr, nullptr, std::nullopt);
    scene.h.run(scene.h.model->signOut());
    scene.h.idle();
    EXPECT_FALSE(stale.canRefresh());
    EXPECT_FALSE(stale.perform());
}

TEST(MacWindowControlsTest, PageTargetsHoldTheirModelWeakly)
{
    auto model = std::make_shared<int>(0);
    int sent = 0;
    const MacPageRefreshTarget target(MacPageRefreshTarget::Kind::downloads, model, "refresh", true, [&] { return ++sent, true; });
    const MacPageRefreshTarget same(MacPageRefreshTarget::Kind::downloads, model, "refresh", true, [] { return false; });
    EXPECT_EQ(target, same) << "submit is not compared";
    // The enabled flag is what makes these two differ, as the submit function plays no part in
    // equality.
    EXPECT_NE(target, MacPageRefreshTarget(MacPageRefreshTarget::Kind::downloads, model, "refresh", false, nullptr));
    EXPECT_TRUE(target.perform());
    // Releases the last strong reference. The target must now report itself unavailable and skip
    // its submit function, so sent stays at 1.
    model.reset();
    EXPECT_FALSE(target.isAvailable());
    EXPECT_FALSE(target.perform());
    EXPECT_EQ(sent, 1);
}

} // namespace WindowModelTests
} // namespace Vantrel
