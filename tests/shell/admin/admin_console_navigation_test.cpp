/*
 * Drives the console's navigation model through select, back, forward and delete actions and
 * compares its two stacks with the expected routes. The last element of the back stack is the page
 * on screen; the last element of the forward stack is the page Forward opens next. A selection
 * carries the context id current when it is made, and a changed session or locale, or retirement,
 * replaces that id and makes older actions stale. The model also reports the routes its stacks
 * reach to the store, whose protected keys the tests read back.
 */
#include "shell/admin/admin_console_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace Vantrel::AdminConsoleTesting {
namespace {

using Action = MacAdminNavigationAction;
using Path = MacAdminNavigationViewModel::Path;
using Store = MacAdminPresentationStore;

// Two people whose pages must be told apart: deleting P may not touch the pages of Q.
const boost::uuids::uuid P = consoleID(1);
const boost::uuids::uuid Q = consoleID(2);
// Three pages that belong to no person, so a deletion removes them only when they lie beyond a
// page that does.
const Route A = Route::analyticsUsers();
const Route B = Route::analyticsErrors();
const Route C = Route::downloads();

// A navigation model on a test loop. The callback counting new routes captures `this`, so a scene
// must not be copied or moved.
struct NavigationScene : ConsoleLoop {
    std::shared_ptr<MacAdminNavigationViewModel> model;
    // Counts pushes only: Back, Forward and a repeated top route leave it alone, as the table
    // below shows.
    int newRoutes = 0;

    explicit NavigationScene(std::optional<UserSession> session = administrator())
    {
        onMain([&] {
            model = std::make_shared<MacAdminNavigationViewModel>(session, "en", Architecture::DependencyContext(),
                                                                  [this] { ++newRoutes; });
        });
    }
    // Returns after the action has ended, so a test can compare the stacks on its next line.
    void send(Action action) { run(model->submitActionAndWait(std::move(action))); }
    // Reads the context id at the moment of the call and is therefore never stale. Tests of stale
    // actions build the action by hand with an id they saved.
    void select(const Route& route) { send(Action::select(route, model->contextID())); }
    std::vector<std::string> retained() const
    {
        // The keys are copied and sorted, so the comparison does not hang on the order in which
        // the store holds them.
        const auto& keys = (*model->store)->protectedModelKeys();
        std::vector<std::string> sorted(keys.begin(), keys.end());
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};

std::vector<std::string> idsOf(std::vector<Route> routes)
{
    std::vector<std::string> ids;
    for (const Route& route : routes) {
        ids.push_back(route.id());
    }
    std::sort(ids.begin(), ids.end());
    // A route may be on the stacks more than once but has one key: {A, B, A} gives two ids. unique
    // drops neighbours only, hence the sort before it.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

TEST(AdminConsoleNavigation, ActionSequences)
{
    struct Case {
        const char* name;
        std::function<void(NavigationScene&)> steps;
        Path path;
        Path forward;
        int newRoutes;
    };
    // In each row the stacks are written bottom first, and the last number is the count of pushes.
    // In the second row A, B, A makes three, because only a repeat of the top route is ignored,
    // not a repeat of a deeper one.
    const std::vector<Case> cases = {
        {"the top route again changes nothing", [](NavigationScene& s) { s.select(A), s.select(A); }, {A}, {}, 1},
        {"a deeper route is pushed again", [](NavigationScene& s) { s.select(A), s.select(B), s.select(A); }, {A, B, A}, {}, 3},
        {"the top route after back keeps the forward stack",
         [](NavigationScene& s) { s.select(A), s.select(B), s.send(Action::back()), s.select(A); }, {A}, {B}, 2},
        {"[A, B, C] back, back, forward",
         [](NavigationScene& s) {
             s.select(A), s.select(B), s.select(C);
             // The first Back moves C to the forward stack, the second puts B behind it, giving
             // {C, B}. Forward takes from the end, so B returns first and {C} remains.
             s.send(Action::back());
             EXPECT_EQ(s.model->path(), (Path{A, B}));
             EXPECT_EQ(s.model->forwardPath(), (Path{C}));
             s.send(Action::back());
             EXPECT_EQ(s.model->forwardPath(), (Path{C, B}));
             s.send(Action::forward());
         },
         {A, B}, {C}, 3},
        {"a select after back clears the forward stack",
         [](NavigationScene& s) { s.select(A), s.select(B), s.send(Action::back()), s.select(C); }, {A, C}, {}, 3},
        {"a stale context is ignored, the same user signed in",
         [](NavigationScene& s) {
             // The user stays the same and only the locale changes, yet that is enough for a new
             // context. Both actions below carry the old id and must do nothing.
             const auto stale = s.model->contextID();
             s.onMain([&] { s.model->reconcile(administrator(), "de"); });
             s.send(Action::select(A, stale));
             s.send(Action::personDeleted(P, stale));
         },
         {}, {}, 0},
        {"a deletion cuts the path before the person's first page",
         [](NavigationScene& s) {
             // The path is cut at P's first page, the detail, so the history above it goes as well
             // and {A} is left.
             s.select(A), s.select(Route::analyticsUserDetail(P)), s.select(Route::analyticsUserHistory(P));
             s.send(Action::personDeleted(P, s.model->contextID()));
         },
         {A}, {}, 3},
        {"a deletion keeps what Forward reaches before the person's page",
         [](NavigationScene& s) {
             // After three steps back the forward stack is {B, detail of P, progress of Q}, read
             // from the end. Forward would reach Q's page first, then P's, then B, so the deletion
             // keeps Q's page and drops P's and B behind it.
             s.select(A), s.select(Route::analyticsUserProgress(Q)), s.select(Route::analyticsUserDetail(P)), s.select(B);
             for (int i = 0; i < 3; ++i) {
                 s.send(Action::back());
             }
             ASSERT_EQ(s.model->forwardPath(), (Path{B, Route::analyticsUserDetail(P), Route::analyticsUserProgress(Q)}));
             s.send(Action::personDeleted(P, s.model->contextID()));
         },
         {A}, {Route::analyticsUserProgress(Q)}, 4},
        {"a playback list narrowed to the person is theirs, a session page is not",
         [](NavigationScene& s) {
             // P stands for a person only in the last of these three routes. In the first it is
             // the id of a session and in the second it is the other argument of the playback
             // list, so equal ids alone must not lead to a cut.
             s.select(Route::analyticsUserSessionDetail(P)), s.select(Route::analyticsPlaybacks(std::nullopt, P));
             s.select(Route::analyticsPlaybacks(P));
             s.send(Action::personDeleted(P, s.model->contextID()));
         },
         {Route::analyticsUserSessionDetail(P), Route::analyticsPlaybacks(std::nullopt, P)}, {}, 3},
        {"a deletion on a retired model changes nothing",
         [](NavigationScene& s) {
             s.select(Route::analyticsUserDetail(P));
             // Saved before the retirement, which replaces the id. The model is then called
             // directly rather than through an action, because its runtime is shut down by that
             // time.
             const auto context = s.model->contextID();
             s.onMain([&] { s.model->retire(); });
             s.onMain([&] { s.model->personDeleted(P, context); });
         },
         {}, {}, 1},
        {"overview while unauthorized empties and notifies",
         [](NavigationScene& s) {
             // The session is taken away before anything is selected, so both stacks are empty
             // already. Overview must still notify the observer exactly once, and the selection
             // after it is refused, which leaves the push count at zero.
             s.onMain([&] { s.model->reconcile(std::nullopt, "en"); });
             int notified = 0;
             auto watch = s.model->history.observe([&](const auto&) { ++notified; });
             s.send(Action::overview());
             EXPECT_EQ(notified, 1);
             s.select(A);
         },
         {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene scene;
        c.steps(scene);
        EXPECT_EQ(scene.model->path(), c.path);
        EXPECT_EQ(scene.model->forwardPath(), c.forward);
        EXPECT_EQ(scene.newRoutes, c.newRoutes);
        // A live model's store must protect exactly what Back and Forward can still show, no more
        // and no less.
        if (!*scene.model->retired) {
            // The store heard every route the stacks still reach.
            Path reached = c.path;
            reached.insert(reached.end(), c.forward.begin(), c.forward.end());
            std::vector<std::string> expected = idsOf(reached);
            for (const Route& route : reached) {
                // A person's detail and progress pages use the model kept under the person's key,
                // so that key is expected next to the route's id. With {A} and a forward stack of
                // {progress of Q}, three keys are expected.
                if (route.kind() == Route::Kind::analyticsUserDetail || route.kind() == Route::Kind::analyticsUserProgress) {
                    expected.push_back(MacAdminPresentationStore::personKey(*route.uuid()));
                }
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(scene.retained(), expected);
        }
    }
}

TEST(AdminConsoleNavigation, EveryActionTellsTheStoreWhatTheStacksReach)
{
    NavigationScene scene;
    const auto store = *scene.model->store;
    // Only the difference is compared, so calls made while the model was being built do not count.
    const std::size_t before = store->retainCount();
    scene.select(A);
    scene.select(A); // ignored, and still retained
    scene.send(Action::back());
    scene.send(Action::back()); // nothing to move
    // A push tells the store as it happens and again as its action ends.
    EXPECT_EQ(store->retainCount() - before, 5u);
    // A has left the screen but is still on the forward stack, and so it stays protected.
    EXPECT_EQ(scene.retained(), std::vector<std::string>{A.id()});
}

TEST(AdminConsoleNavigation, TenThousandChainedVisitsStayBoundedAndBackReachesTheFirst)
{
    // Each person opened from the previous person's page, never Back; each page caches its
    // person's model, as the person page does.
    NavigationScene scene;
    constexpr int visits = 10'000;
    // Spreads the number over two bytes to get a distinct id for each visit: 300 becomes 1 and 44.
    // One byte alone would repeat after 256 people.
    const auto person = [](int n) {
        boost::uuids::uuid id = consoleID(0);
        id.data[13] = static_cast<std::uint8_t>(n >> 8);
        id.data[14] = static_cast<std::uint8_t>(n);
        return id;
    };
    const auto store = *scene.model->store;
    // Returns the model only for the moment. The walk keeps weak pointers, so the store stays the
    // only lasting owner and an expired pointer means the store let go.
    const auto showPerson = [&](int n) {
        std::shared_ptr<ConsolePageModel> model;
        scene.onMain([&] {
            model = store->cached<ConsolePageModel>(Store::personKey(person(n)),
                                                    [] { return std::make_shared<ConsolePageModel>(); });
        });
        return model;
    };
    // What the store may keep: the window on both stacks, and the most recently used others.
    const std::size_t kept = 2 * MacAdminNavigationViewModel::retainedHistoryRoutes + Store::maximumUnprotected;
    std::vector<std::weak_ptr<ConsolePageModel>> models;
    models.reserve(visits);
    // A visit that moves the back stack to new storage copied it, unless the stack grew past its
    // capacity, which happens a few times over the whole walk.
    std::size_t stackMoves = 0;
    const auto checkBounds = [&](int done) {
        SCOPED_TRACE(done);
        // For 10,000 visits bit_width gives 14, so 28 moves are allowed. An array that doubles
        // needs about 15 to get there and one that grows by half about 24, while copying the stack
        // at each push would need thousands.
        EXPECT_LE(stackMoves, 2 * static_cast<std::size_t>(std::bit_width(static_cast<unsigned>(visits))));
        // Twice the number of models, because a person's page protects two keys: its route's id
        // and the person's key.
        EXPECT_LE(store->protectedModelKeys().size(), 2 * kept);
        EXPECT_LE(store->cachedModelCount(), kept);
        const auto alive = std::ranges::count_if(models, [](const auto& model) { return !model.expired(); });
        EXPECT_LE(static_cast<std::size_t>(alive), kept) << "a trimmed model is freed";
    };
    for (int n = 0; n < visits; ++n) {
        // Only the address is kept and compared later. It must not be read through after the
        // select, which may have moved the stack.
        const Route* storage = scene.model->path().data();
        scene.select(Route::analyticsUserDetail(person(n)));
        stackMoves += scene.model->path().data() != storage ? 1 : 0;
        models.push_back(showPerson(n));
        // Checked after every thousandth visit, since counting the live models goes through the
        // whole list each time.
        if ((n + 1) % 1000 == 0) {
            checkBounds(n + 1);
            if (HasFailure()) {
                return; // each further visit would cost more
            }
        }
    }
    // The models are bounded but the route history is not: all the visits must still be on the
    // back stack.
    ASSERT_EQ(scene.model->path().size(), static_cast<std::size_t>(visits));

    // Starts at 1, so there is one Back fewer than there were visits and the first page stays on
    // screen.
    for (int n = 1; n < visits; ++n) {
        scene.send(Action::back());
        if (n % 1000 == 0) {
            // The negative number in the trace tells a failure on the way back from one on the way
            // out.
            checkBounds(-n);
            if (HasFailure()) {
                return; // each further visit would cost more
            }
        }
    }
    EXPECT_EQ(scene.model->path(), Path{Route::analyticsUserDetail(person(0))});
    EXPECT_EQ(scene.model->forwardPath().size(), static_cast<std::size_t>(visits - 1));
    // The second person's page was moved over last, so it lies at the end and is what Forward
    // would open next.
    EXPECT_EQ(scene.model->forwardPath().back(), Route::analyticsUserDetail(person(1)));
    // The first person's model was trimmed long ago; shown again, the page gets a new one.
    EXPECT_TRUE(models.front().expired());
    const std::shared_ptr<ConsolePageModel> again = showPerson(0);
    EXPECT_FALSE(again->isShutDown());
    EXPECT_EQ(showPerson(0), again) << "and keeps it while it is on screen";
}

TEST(AdminConsoleNavigation, ReconcileStartsANewContextOnlyWhenSomethingChanged)
{
    struct Case {
        const char* name;
        std::optional<UserSession> session;
        std::optional<std::string> locale;
        bool newContext;
        bool authorized;
    };
    const std::vector<Case> cases = {
        {"unchanged", administrator(1), "en", false, true},
        {"the locale alone", administrator(1), "de", true, true},
        {"another administrator", administrator(2), "en", true, true},
        {"the administrator flag cleared", member(1), "en", true, false},
        {"no session", std::nullopt, "en", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavigationScene scene(administrator(1));
        // Leaves {A} on the back stack and {B} on the forward stack after two pushes, so a reset
        // is visible in both and in canBack and canForward.
        scene.select(A);
        scene.select(B);
        scene.send(Action::back());
        const auto context = scene.model->contextID();
        // Keeps the old store alive past the reconcile. It can then be asked whether it was
        // retired, and a new store cannot turn up at the same address.
        const auto store = *scene.model->store;
        scene.onMain([&] { scene.model->reconcile(c.session, c.locale); });
        EXPECT_EQ(scene.model->contextID() != context, c.newContext);
        EXPECT_EQ(*scene.model->store != store, c.newContext);
        EXPECT_EQ(*store->isRetired, c.newContext);
        EXPECT_EQ(*scene.model->authorized, c.authorized);
        EXPECT_EQ(scene.model->path(), c.newContext ? Path{} : Path{A});
        EXPECT_EQ(scene.model->forwardPath(), c.newContext ? Path{} : Path{B});
        EXPECT_EQ(scene.newRoutes, 2) << "a new context calls back nobody";
        EXPECT_EQ(scene.model->canBack(), !c.newContext);
        EXPECT_EQ(scene.model->canForward(), !c.newContext);
        // The context id is the current one in every row, so the answer depends on the session
        // alone: another administrator may act, a plain member or nobody may not.
        EXPECT_EQ(scene.model->canPerform(scene.model->contextID(), c.session), c.authorized);
    }
}

TEST(AdminConsoleNavigation, RetireEndsTheModelOnce)
{
    NavigationScene scene;
    scene.select(A);
    // The id and the store are saved first: retirement must change the one and keep the other.
    const auto context = scene.model->contextID();
    const auto store = *scene.model->store;
    scene.onMain([&] { scene.model->retire(); });
    EXPECT_TRUE(scene.model->isRetired());
    EXPECT_FALSE(*scene.model->authorized);
    EXPECT_TRUE(scene.model->path().empty());
    EXPECT_NE(scene.model->contextID(), context);
    EXPECT_TRUE(*store->isRetired);
    EXPECT_EQ(*scene.model->store, store) << "the store is retired, not replaced";
    EXPECT_TRUE(scene.model->resolvedViewModelRuntime().isShutdown());
    const auto retiredContext = scene.model->contextID();
    // Neither a second retirement nor a new administrator may bring the model back, and the
    // context id must not change again.
    scene.onMain([&] {
        scene.model->retire();
        scene.model->reconcile(administrator(2), "de");
    });
    EXPECT_EQ(scene.model->contextID(), retiredContext);
    EXPECT_FALSE(*scene.model->authorized);
    EXPECT_FALSE(scene.model->canPerform(retiredContext, administrator(2)));
}

TEST(AdminConsoleNavigation, CanPerformAsksTheSessionOfTheMomentBeforeAnyReconcile)
{
    NavigationScene scene(administrator(1));
    const auto context = scene.model->contextID();
    // Permission needs the right context, the same user and the administrator flag together. Each
    // of the lines below breaks one of these while the model itself still holds the first session.
    EXPECT_TRUE(scene.model->canPerform(context, administrator(1)));
    EXPECT_FALSE(scene.model->canPerform(context, administrator(2)));
    EXPECT_FALSE(scene.model->canPerform(context, member(1)));
    EXPECT_FALSE(scene.model->canPerform(context, std::nullopt));
    EXPECT_FALSE(scene.model->canPerform(consoleID(9), administrator(1)));
}

} // namespace
} // namespace Vantrel::AdminConsoleTesting
