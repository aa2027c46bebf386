#include "shell/model/model_test_support.h"
#include "shell/window/MacWindowModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace Vantrel {
namespace {

using ModelTesting::Harness;
using Action = MacWindowAction;

const MacContentRoute A = MacContentRoute::person(1);
const MacContentRoute B = MacContentRoute::tmdbMovie(2);
const MacContentRoute C = MacContentRoute::movieGenre("Drama");
const MacContentRoute D = MacContentRoute::requests();

/// What an action may have changed in a window.
struct Fingerprint {
    MacNavigationState navigation;
    std::uint64_t refresh;
    std::uint64_t searchFocus;
    bool offline;
    bool closed;
    friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

Fingerprint fingerprint(const MacWindowModel& window)
{
    return {window.navigation().get(), window.refreshSequence().get(), window.searchFocusSequence().get(),
            window.isOffline(), window.isClosed()};
}

enum class State { signedIn, offline, staleGeneration, signedOut, restoring, busy, shutDown };

const std::map<State, const char*> stateNames = {
    {State::signedIn, "signed in"}, {State::offline, "offline"},     {State::staleGeneration, "stale generation"},
    {State::signedOut, "signed out"}, {State::restoring, "restoring"}, {State::busy, "busy"},
    {State::shutDown, "shut down"},
};

/// A window on the application model driven into `state`; when signed in its home stack is
/// [A, B] with C to go forward to.
struct Scene {
    Harness h;
    std::shared_ptr<ModelTesting::Latch> loginLatch = std::make_shared<ModelTesting::Latch>();
    std::shared_ptr<MacWindowModel> window;

    explicit Scene(State state)
    {
        if (state == State::restoring) {
            h.makeModel();
        } else {
            h.startModel(state == State::signedOut || state == State::busy ? std::nullopt
                                                                          : std::optional(ModelTesting::session(1)));
        }
        window = MacWindowModel::make(h.model);
        if (h.model->isAuthenticated()) {
            send({Action::ReplacePath{{A, B, C}, std::nullopt}});
            send({Action::Back{}});
        }
        if (state == State::offline) {
            send({Action::ContinueOffline{}});
        }
        if (state == State::busy) {
            h.answerLogin = [latch = loginLatch](LoginRequest) -> Architecture::Task<UserSession> {
                co_await latch->wait();
                co_return ModelTesting::session(2);
            };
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
        h.idle();
    }
};

TEST(MacWindowModelTest, EachActionAppliesOnlyUnderItsGuards)
{
    using enum State;
    const std::vector<State> states = {signedIn, offline, staleGeneration, signedOut, restoring, busy, shutDown};
    struct Row {
        const char* name;
        std::function<Action(std::uint64_t generation)> make;
        std::set<State> changes;
    };
    const MacWindowRestorationState snapshot = [] {
        MacNavigationState navigation;
        navigation.select(AppRootDestination::movies);
        navigation.open(D, false);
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
            scene.send(row.make(state == staleGeneration ? current + 1 : current));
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
    const Fingerprint closed = fingerprint(*scene.window);
    scene.window->close();
    scene.window->focus();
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
    window.applyNavigationStackPath({A, D}, g + 1, std::nullopt);
    window.applyNavigationStackPath({A, D}, std::nullopt, AppRootDestination::movies);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A, B}));
    window.applyNavigationStackPath({A}, g, AppRootDestination::home);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A}));
    EXPECT_EQ(window.navigation().get().forwardPath(), (MacNavigationState::Path{C, B}));
    window.applyNavigationStackPath({A, MacContentRoute::admin()}, std::nullopt, std::nullopt);
    EXPECT_EQ(window.navigation().get().path(), (MacNavigationState::Path{A}));

    int changes = 0;
    auto subscription = window.navigation().observe([&](const MacNavigationState&) { ++changes; });
    window.discardForwardHistory(g + 1);
    EXPECT_EQ(changes, 0);
    window.discardForwardHistory(g);
    EXPECT_EQ(changes, 1);
    window.discardForwardHistory(g);
    EXPECT_EQ(changes, 1) << "an empty forward stack is not touched";
}

TEST(MacWindowModelTest, SignInClearsTheWindowAndALateListLoadIsIgnored)
{
    Scene scene(State::signedIn);
    auto latch = std::make_shared<ModelTesting::Latch>();
    const boost::uuids::uuid movie = ModelTesting::session(7).user().id();
    scene.h.answerMovies = [latch, movie]() -> Architecture::Task<MovieListPage> {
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
    EXPECT_EQ(scene.h.movieFetches, 2);
    EXPECT_FALSE(scene.window->isLoading().get());

    scene.send({Action::SelectMovie{movie}});
    scene.send({Action::ShowDetails{}});
    EXPECT_EQ(scene.window->modal()->presentedRoute().get(), MacWindowRoute{movie});
    EXPECT_EQ(scene.window->selectedMovie()->id, movie);

    // A result carrying an old ticket is ignored; a current one that no longer holds the
    // selection clears it and closes its sheet.
    const std::uint64_t g = scene.h.model->generation().get();
    scene.send({Action::Loaded{randomUUID(), g, MovieListPage({}, PageMetadata(1, 24, 0, 0))}});
    EXPECT_EQ(scene.window->movies().get().size(), 1u);
    scene.send({Action::Failed{randomUUID(), g}});
    EXPECT_FALSE(scene.window->error().get());

    latch->close();
    scene.send({Action::Refresh{}});
    scene.h.run(scene.h.model->signOut());
    scene.h.idle();
    latch->open();
    scene.h.idle();
    EXPECT_TRUE(scene.window->movies().get().empty());
    EXPECT_FALSE(scene.window->isLoading().get());
    EXPECT_FALSE(scene.window->modal()->isPresented());
    EXPECT_EQ(scene.window->navigation().get(), MacNavigationState());
}

TEST(MacWindowModelTest, AFailedLoadShowsTheCatalogIssueUntilTheNextRefresh)
{
    Scene scene(State::signedIn);
    bool fail = true;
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

} // namespace
} // namespace Vantrel
