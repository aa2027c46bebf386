/*
 * Exercises navigation state on a fixture whose event loop and clock the tests drive by hand. A
 * graph holds the stack of routes, a coordinator shows a copy of that path, and writes from the
 * view come back through a binding and take effect as the loop runs. Programmatic changes such as
 * push and pop update the graph and open a time window in which a write back to the old path is
 * ignored. Further tests cover modal and root selection, typed navigation paths, the main-thread
 * checks and the size of the snapshot marker.
 */
#include "presentation_support.h"

#include "architecture/navigation/ModalCoordinator.h"
#include "architecture/navigation/NavigationCoordinator.h"
#include "architecture/presentation/SnapshotCaptureBottomMarker.h"

#include <cmath>
#include <functional>
#include <thread>
#include <limits>

namespace vmtest {
namespace {

using Path = std::vector<std::string>;
using Graph = NavigationGraph<std::string>;
using StringCoordinator = NavigationCoordinator<std::string>;

// The helpers keep one order throughout: start the work, run the loop until it is finished, then
// drain what it left queued. Comparing paths before draining could show a state that is still
// changing.
class NavigationCoordinatorTest : public MainLoopTest {
protected:
    /// Runs `operation` on the main executor until it finishes and returns its result.
    template <class T>
    T run(Task<T> operation)
    {
        // The result is shared with the coroutine, so it stays valid for a task that outlasts the
        // wait below.
        auto result = std::make_shared<std::optional<Stored<T>>>();
        auto handle = spawn(capture(std::move(operation), result), &loop);
        loop.runUntil([&] { return handle.isFinished(); }, std::chrono::seconds(5));
        drain();
        EXPECT_TRUE(result->has_value());
        // A void task has nothing to hand back; its stored flag serves only the check above.
        if constexpr (!std::is_void_v<T>) {
            return **result;
        }
    }

    // The graph gets the test's own loop as executor, so draining that loop also moves the graph's
    // work along.
    std::shared_ptr<Graph> makeGraph(Path initial) { return std::make_shared<Graph>(std::move(initial), &loop); }

    std::shared_ptr<StringCoordinator> makeCoordinator(Path initial, Duration guard = 350ms)
    {
        auto coordinator = StringCoordinator::create(makeGraph(std::move(initial)), clock, guard);
        // Lets the start-up refresh finish, so a test begins with the shown path and the graph in
        // step.
        drain();
        return coordinator;
    }

    // Reads the graph's own stack, as opposed to the path the coordinator shows. Tests compare
    // both to make sure that an ignored or accepted write left them equal.
    Path graphPath(const std::shared_ptr<StringCoordinator>& coordinator) { return run(coordinator->graph()->currentPath()); }

    /// Lets go of a coordinator whose graph runs elsewhere and waits until its tasks are done,
    /// so none comes back to the main executor after the test.
    void release(std::shared_ptr<StringCoordinator>& coordinator)
    {
        // The parameter is a reference so that the reset clears the caller's own pointer. The wait
        // can succeed only if the test holds no other shared pointer to the coordinator.
        std::weak_ptr<StringCoordinator> weak = coordinator;
        coordinator.reset();
        loop.runUntil([&] { return weak.expired(); }, std::chrono::seconds(5));
        EXPECT_TRUE(weak.expired());
    }

    /// A stack-view write, synchronised `after` the clock moved on.
    void write(const std::shared_ptr<StringCoordinator>& coordinator, Path path, Duration after = 0ms)
    {
        // The clock has to move before the loop runs, because the guard judges a write by the time
        // at which it is synchronised.
        clock->advance(after);
        coordinator->navigationBinding().set(std::move(path));
        drain();
    }

private:
    // An optional cannot hold void, so a void task is stored as a bool that only says it finished.
    template <class T>
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    // Takes the task and the result pointer by value, so the coroutine frame owns both across
    // suspensions. Being static, it holds no pointer to the fixture.
    template <class T>
    static Task<void> capture(Task<T> operation, std::shared_ptr<std::optional<Stored<T>>> result)
    {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            *result = true;
        } else {
            *result = co_await std::move(operation);
        }
    }
};

TEST_F(NavigationCoordinatorTest, theGraphKeepsAStackOfRoutes)
{
    struct Case {
        const char* name;
        Path start;
        // The graph is passed by reference into a coroutine, so it has to live until the task is
        // done; the local in the loop does, because run waits for it.
        std::function<Task<void>(Graph&)> operation;
        Path expected;
    };
    const std::vector<Case> cases = {
        {"pushIfNotTop on the same top", {"a", "x"}, [](Graph& graph) -> Task<void> { co_await graph.pushIfNotTop("x"); }, {"a", "x"}},
        {"pushIfNotTop below", {"x", "a"}, [](Graph& graph) -> Task<void> { co_await graph.pushIfNotTop("x"); }, {"x", "a", "x"}},
        {"pushIfNotTop on empty", {}, [](Graph& graph) -> Task<void> { co_await graph.pushIfNotTop("x"); }, {"x"}},
        {"push repeats the top", {"a", "x"}, [](Graph& graph) -> Task<void> { co_await graph.push("x"); }, {"a", "x", "x"}},
        {"popLast on empty", {}, [](Graph& graph) -> Task<void> { co_await graph.popLast(); }, {}},
        {"popToRoot", {"a", "b", "c"}, [](Graph& graph) -> Task<void> { co_await graph.popToRoot(); }, {"a"}},
        {"popToRoot on empty", {}, [](Graph& graph) -> Task<void> { co_await graph.popToRoot(); }, {}},
        {"reset", {"a", "b"}, [](Graph& graph) -> Task<void> { co_await graph.reset("x"); }, {"x"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto graph = makeGraph(testCase.start);
        run(testCase.operation(*graph));
        EXPECT_EQ(run(graph->currentPath()), testCase.expected);
        // The initial path is a record of the start and does not follow later changes.
        EXPECT_EQ(graph->initialRoutePath(), testCase.start);
    }
    auto graph = makeGraph({"a", "x"});
    // The result tells whether a route was added; it is false here since x is already on top.
    EXPECT_FALSE(run(graph->pushIfNotTop("x")));
    EXPECT_TRUE(run(graph->contains("a")));
    EXPECT_EQ(run(graph->popLast()), "x");

    // The pop above left only a on the stack. Going to settings twice adds two entries, so the
    // navigator does not check what is on top.
    NavigationGraphSettingsNavigator<std::string> settings(graph, "settings");
    run(settings.goToSettings());
    run(settings.goToSettings());
    EXPECT_EQ(run(graph->currentPath()), (Path{"a", "settings", "settings"}));
}

TEST_F(NavigationCoordinatorTest, theGuardIgnoresAWriteBackToTheOldPathOnlyInsideItsWindow)
{
    struct Case {
        Duration syncedAfter;
        Path expected;
    };
    // The window is 350 ms and includes its end: at 200 and 350 ms the write back to the old path
    // is ignored, at 500 ms it is accepted and b is gone.
    for (const Case& testCase : {Case{200ms, {"a", "b"}}, Case{350ms, {"a", "b"}}, Case{500ms, {"a"}}}) {
        SCOPED_TRACE(testCase.syncedAfter.count());
        auto coordinator = makeCoordinator({"a"});
        run(coordinator->push("b"));
        EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));
        write(coordinator, {"a"}, testCase.syncedAfter);
        EXPECT_EQ(coordinator->path().get(), testCase.expected);
        EXPECT_EQ(graphPath(coordinator), testCase.expected);
    }
}

TEST_F(NavigationCoordinatorTest, insideTheWindowOnlyStaleReversionsAreIgnored)
{
    auto coordinator = makeCoordinator({"a"});
    run(coordinator->push("b"));
    write(coordinator, {}, 100ms); // collapsing to the root
    EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));

    auto other = makeCoordinator({"a", "b"});
    run(other->popToRoot());
    EXPECT_EQ(other->path().get(), (Path{"a"}));
    // This is the path from before the pop, so within the window it counts as stale although it is
    // longer than the shown one.
    write(other, {"a", "b"}, 100ms);
    EXPECT_EQ(other->path().get(), (Path{"a"}));
    // An ignored write clears the record, so the same write is now accepted.
    write(other, {"a", "b"}, 0ms);
    EXPECT_EQ(other->path().get(), (Path{"a", "b"}));

    auto third = makeCoordinator({"a", "b"});
    run(third->popToRoot());
    // Still 100 ms into the window, but this path is neither the old one nor a collapse to the
    // root, so it is taken as a real navigation.
    write(third, {"a", "c"}, 100ms);
    EXPECT_EQ(third->path().get(), (Path{"a", "c"}));
    EXPECT_EQ(graphPath(third), (Path{"a", "c"}));
}

TEST_F(NavigationCoordinatorTest, aProgrammaticChangeVoidsWritesMadeBeforeIt)
{
    auto coordinator = makeCoordinator({"a", "b"});
    coordinator->navigationBinding().set({"a", "b", "c"}); // already synchronising when the pop starts
    coordinator->navigationBinding().set({"z"});           // waiting: voided by the generation
    coordinator->navigationBinding().set({"y"});           // the newest: cancelled
    auto popped = spawn(coordinator->pop(), &loop);
    loop.runUntil([&] { return popped.isFinished(); });
    drain();
    // The first write makes the path a, b, c and the pop then removes c. Had that write been
    // dropped as well, the pop would have left only a; had a later one survived, the path would be
    // z or y.
    EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));
    EXPECT_EQ(graphPath(coordinator), (Path{"a", "b"}));
    // One pop raises the generation by one; the three binding writes do not raise it.
    EXPECT_EQ(coordinator->bindingWriteGeneration(), 1u);
}

TEST_F(NavigationCoordinatorTest, writesAreAppliedInTheOrderTheViewMadeThem)
{
    auto coordinator = makeCoordinator({"a"});
    std::vector<Path> seen;
    // The observer hears of changes only, so the starting path is missing from what it collects.
    Subscription subscription = coordinator->path().observe([&](const Path& path) { seen.push_back(path); });
    coordinator->navigationBinding().set({"a", "b"});
    coordinator->navigationBinding().set({"a", "b", "c"});
    drain();
    // Both writes were queued before the loop ran, yet the path in between is still reported.
    // Merging them into the last one would break this.
    EXPECT_EQ(seen, (std::vector<Path>{{"a", "b"}, {"a", "b", "c"}}));
    EXPECT_EQ(graphPath(coordinator), (Path{"a", "b", "c"}));

    // An equal write changes nothing and notifies nobody.
    write(coordinator, {"a", "b", "c"});
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(NavigationCoordinatorTest, pushingTheShownTopDoesNothingAndAnUnchangedPathRecordsNoTransition)
{
    auto coordinator = makeCoordinator({"a"});
    // The shown top already is a, so the push ends before it touches the generation.
    run(coordinator->push("a"));
    EXPECT_EQ(coordinator->bindingWriteGeneration(), 0u);

    auto empty = makeCoordinator({});
    EXPECT_EQ(run(empty->pop()), std::nullopt);
    // The generation goes up even though there was nothing to pop, so pending writes are voided
    // whether or not the path changes.
    EXPECT_EQ(empty->bindingWriteGeneration(), 1u);
    write(empty, {"x"}); // no transition was recorded, so nothing is guarded
    EXPECT_EQ(empty->path().get(), (Path{"x"}));

    // The graph's top is not shown yet: the push only refreshes and records nothing.
    auto graph = makeGraph({"a"});
    run(graph->push("b"));
    // Created directly and not through makeCoordinator, whose drain would run the refresh and
    // remove the lag this case needs.
    auto lagging = StringCoordinator::create(graph, clock, 350ms);
    EXPECT_EQ(lagging->path().get(), (Path{"a"})); // the start-up refresh has not run yet
    auto pushed = spawn(lagging->push("b"), &loop);
    loop.runUntil([&] { return pushed.isFinished(); });
    drain();
    EXPECT_EQ(lagging->path().get(), (Path{"a", "b"}));
    // No time has passed since the push. A recorded transition would make the guard ignore this
    // write, so its acceptance shows that none was recorded.
    write(lagging, {"a"});
    EXPECT_EQ(lagging->path().get(), (Path{"a"}));
}

TEST_F(NavigationCoordinatorTest, aZeroGuardIgnoresOnlyAWriteSynchronisedAtTheSameInstant)
{
    auto coordinator = makeCoordinator({"a"}, 0ms);
    run(coordinator->push("b"));
    // Zero elapsed time still lies inside a window of zero length, because the end of the window
    // is included.
    write(coordinator, {"a"});
    EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));
    run(coordinator->push("c"));
    // One millisecond is past the window, so the write back from a, b, c to a, b goes through.
    write(coordinator, {"a", "b"}, 1ms);
    EXPECT_EQ(coordinator->path().get(), (Path{"a", "b"}));
}

TEST_F(NavigationCoordinatorTest, aGraphOnItsOwnExecutorIsAwaitedFromTheMainExecutor)
{
    auto coordinator = StringCoordinator::create(Path{"a"}, clock, 350ms); // the graph runs on the pool
    run(coordinator->push("b"));
    run(coordinator->push("c"));
    EXPECT_EQ(run(coordinator->pop()), "c");
    // After the pop the shown path is a, b, so the first write is ignored as a return to the old
    // path and the second is accepted as a new one.
    coordinator->navigationBinding().set({"a", "b", "c"}); // the stale write-back of the pop
    coordinator->navigationBinding().set({"a", "b", "d"});
    // Draining the loop is not enough here, since part of the work happens on the pool; the test
    // polls until the expected path appears.
    loop.runUntil([&] { return coordinator->path().get() == Path{"a", "b", "d"}; }, std::chrono::seconds(5));
    // Keeps the graph alive after the coordinator is released, so its final path can still be
    // read.
    auto graph = coordinator->graph();
    release(coordinator);
    EXPECT_EQ(run(graph->currentPath()), (Path{"a", "b", "d"}));

    // The wrapper goes out of scope first, which shows that the coordinator remains usable for as
    // long as someone else holds it.
    std::shared_ptr<StringCoordinator> held;
    {
        StateNavigationCoordinator<std::string> state(Path{});
        held = state.wrappedValue();
    }
    EXPECT_TRUE(held->path().get().empty());
    EXPECT_TRUE(held->graph()->initialRoutePath().empty());
    release(held);
}

TEST_F(NavigationCoordinatorTest, modalAndRootSelectionCoordinatorsAnnounceOnlyChanges)
{
    auto modal = std::make_shared<ModalCoordinator<std::string>>();
    int modalChanges = 0;
    Subscription modalSubscription = modal->presentedRoute().observe([&](const auto&) { ++modalChanges; });
    EXPECT_FALSE(modal->isPresented());
    // With nothing presented a dismissal is no change. Setting the flag to true is none either, as
    // it names no route to present.
    modal->dismiss();
    modal->isPresentedBinding().set(true);
    EXPECT_EQ(modalChanges, 0);
    modal->present("movie");
    modal->present("movie");
    EXPECT_EQ(modalChanges, 1);
    modal->routeBinding().set("show");
    EXPECT_EQ(modal->presentedRoute().get(), "show");
    modal->isPresentedBinding().set(false);
    EXPECT_FALSE(modal->isPresented());
    // The three changes are movie, show and the dismissal; presenting movie a second time was not
    // counted.
    EXPECT_EQ(modalChanges, 3);
    EXPECT_TRUE(std::make_shared<ModalCoordinator<std::string>>("movie")->isPresented());

    int dismissals = 0;
    ModalContainer container(ModalContainer::Style::fullScreenCover, [&] { ++dismissals; });
    container.handleDismiss();
    EXPECT_EQ(dismissals, 1);
    ModalContainer().handleDismiss(); // without a handler nothing is called

    auto root = std::make_shared<RootSelectionCoordinator<std::string>>("home");
    int rootChanges = 0;
    Subscription rootSubscription = root->selectedRoute().observe([&](const auto&) { ++rootChanges; });
    // Selecting the current route announces nothing, so only the switch to search is counted.
    root->select("home");
    root->selectionBinding().set("search");
    EXPECT_EQ(rootChanges, 1);
    EXPECT_EQ(root->selectionBinding().get(), "search");
}

TEST_F(NavigationCoordinatorTest, theCurrentNavigationPathFollowsThePathInOrder)
{
    auto coordinator = makeCoordinator({"a"});
    run(coordinator->push("b"));
    // The path is a value that can be compared and read by position, in the same order as the
    // routes in the coordinator.
    const NavigationPath path = coordinator->currentNavigationPath();
    ASSERT_EQ(path.count(), 2u);
    EXPECT_EQ(*path.element<std::string>(0), "a");
    EXPECT_EQ(*path.element<std::string>(1), "b");
    EXPECT_EQ(path.element<int>(0), nullptr); // read back only as its own type
    // An index equal to the count gives null instead of failing.
    EXPECT_EQ(path.element<std::string>(2), nullptr);
    EXPECT_EQ(path, NavigationPath(Path{"a", "b"}));
    EXPECT_NE(path, NavigationPath(Path{"b", "a"}));
    EXPECT_NE(path, NavigationPath(std::vector<int>{1, 2}));

    run(coordinator->popToRoot());
    EXPECT_EQ(coordinator->currentNavigationPath(), NavigationPath(Path{"a"}));
}

TEST(NavigationCoordinatorDeathTest, bindingsUsedOffTheMainThreadStopTheProgram)
{
    // The threadsafe style runs each death test in a freshly started process, which matters
    // because the bodies create threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs the body on a new thread and joins it, so the call is made off the main thread and has
    // ended before the statement returns.
    auto offMainThread = [](const std::function<void()>& body) { std::thread(body).join(); };
    auto modal = std::make_shared<ModalCoordinator<std::string>>();
    EXPECT_DEATH(offMainThread([&] { modal->isPresentedBinding().set(false); }),
                 "ModalCoordinator.isPresentedBinding.set must be called on the main thread");
    // The expected text is matched anywhere in the error output, so the name of the member is
    // enough.
    EXPECT_DEATH(offMainThread([&] { modal->present("movie"); }), "ModalCoordinator.present");
    auto root = std::make_shared<RootSelectionCoordinator<std::string>>("home");
    EXPECT_DEATH(offMainThread([&] { root->selectionBinding().get(); }), "RootSelectionCoordinator.selectionBinding.get");
}

TEST(SnapshotCaptureBottomMarkerTest, heightIsAtLeastOneAndWidthFollowsTheProposal)
{
    // Heights below one and those that are not finite become 1, while an ordinary height such as
    // 24 is kept.
    for (auto [given, stored] : std::vector<std::pair<double, double>>{
             {0, 1}, {-5, 1}, {24, 24}, {std::numeric_limits<double>::infinity(), 1}, {std::nan(""), 1}}) {
        EXPECT_EQ(SnapshotCaptureBottomMarker("mac.x", given).height(), stored) << given;
    }
    SnapshotCaptureBottomMarker marker("mac.downloads.snapshot.bottom", 24);
    // Without a proposed width the marker is one wide, otherwise it takes the proposed width. The
    // proposed height has no effect: 500 and 10 both give 24.
    EXPECT_EQ(marker.sizeThatFits(std::nullopt, 500), (SnapshotCaptureBottomMarker::Size{1, 24}));
    EXPECT_EQ(marker.sizeThatFits(300, 10), (SnapshotCaptureBottomMarker::Size{300, 24}));
}

} // namespace
} // namespace vmtest
