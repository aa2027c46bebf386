/*
 * Exercises installing, scoping and undoing dependency values across tasks and threads. The first
 * task to install into an empty store writes the shared values and owns them; another task's
 * install is an override for itself, and its child tasks read the shared values instead. A scope
 * puts a separate store in force for its operation and that operation's child tasks, and drops it
 * at the end, also after an exception. The coroutine tests run through inFreshStore() and compare
 * the (X, Y) pair from seen() around each step.
 */
#include "architecture/di/Dependencies.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace Architecture;

namespace DiScopeTests {

struct XKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};
struct YKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};

// Sets both keys even when y is left at 0, so installing xy(6) also writes Y = 0, whereas onlyY()
// leaves X to whatever lies beneath.
DependencyValues xy(int x, int y = 0)
{
    DependencyValues values;
    values.set<XKey>(x);
    values.set<YKey>(y);
    return values;
}
DependencyValues onlyY(int y)
{
    DependencyValues values;
    values.set<YKey>(y);
    return values;
}

// Reads both keys from one snapshot, so the pair belongs to a single moment.
std::pair<int, int> seen()
{
    const DependencyValues values = Dependencies::current();
    return {values.get<XKey>(), values.get<YKey>()};
}

// The same reading as a task, so that it can be spawned and report what a different task identity
// sees.
Task<std::pair<int, int>> seenAsync()
{
    co_return seen();
}

/// Each test runs in a store of its own, so nothing leaks into the process-wide root store.
template <class T>
T inFreshStore(Task<T> operation)
{
    // The store starts empty, which makes the operation's first install the shared one. The
    // calling thread blocks until the operation has ended.
    return blockingWait(Dependencies::withContext(DependencyContext(DependencyValues()), std::move(operation)));
}

auto setX(int x)
{
    return [x](DependencyValues& values) { values.set<XKey>(x); };
}

// MARK: - Installations across tasks

Task<std::pair<int, int>> installOverrideThenAskChild()
{
    // With the outer task's (1, 0) shared, this task now sees (1, 2): X from the shared values, Y
    // from its override.
    Dependencies::installMerged(onlyY(2)); // not the owner: an override for this task alone
    const auto own = seen();
    const auto child = co_await spawn(seenAsync()).value();
    EXPECT_EQ(child, std::pair(1, 0)) << "a child task has its own identity and sees the shared values";
    co_return own;
}

Task<void> ownerAndOtherTask()
{
    Dependencies::installMerged(xy(1)); // first installer: a shared write, this task owns it
    const auto other = co_await spawn(installOverrideThenAskChild()).value();
    EXPECT_EQ(other, std::pair(1, 2));
    EXPECT_EQ(seen(), std::pair(1, 0));
    EXPECT_EQ(co_await spawn(seenAsync()).value(), std::pair(1, 0));
}

TEST(DependencyInstallationTest, FirstInstallerSharesOthersOverride)
{
    inFreshStore(ownerAndOtherTask());
}

Task<void> undoFromAnotherThread()
{
    Dependencies::installMerged(xy(1));
    // Runs as a child so that its installs are overrides on top of the owner's (1, 0). The lambda
    // captures nothing, so the coroutine does not depend on the temporary closure it was called
    // through.
    co_await spawn([]() -> Task<void> {
        auto handle = Dependencies::installMergedScoped(xy(5, 5));
        EXPECT_EQ(seen(), std::pair(5, 5));
        // The undo belongs to this task's frame, whoever calls it.
        std::thread([&] { handle->uninstall(); }).join();
        EXPECT_EQ(seen(), std::pair(1, 0));

        auto released = Dependencies::installMergedScoped(xy(6));
        // Here the release of the handle does the undo, again on a foreign thread. The lambda is
        // mutable because it resets its own captured handle.
        std::thread([moved = std::move(released)]() mutable { moved.reset(); }).join();
        EXPECT_EQ(seen(), std::pair(1, 0));
        co_return;
    }()).value();
}

TEST(DependencyInstallationTest, UndoFromAnotherThreadRestoresTheInstaller)
{
    inFreshStore(undoFromAnotherThread());
}

Task<void> handleLifetime()
{
    {
        auto handle = Dependencies::installMergedScoped(xy(1));
        EXPECT_EQ(seen(), std::pair(1, 0));
    } // released without uninstall(): undone
    EXPECT_EQ(seen(), std::pair(0, 0));

    auto first = Dependencies::installMergedScoped(xy(2));
    first->uninstall();
    auto second = Dependencies::installMergedScoped(xy(3));
    // The second install must survive this: a repeated undo would take X from 3 back to 0.
    first.reset(); // already undone: must not undo again
    EXPECT_EQ(seen(), std::pair(3, 0));
    co_return;
}

TEST(DependencyInstallationTest, ReleasingAHandleUndoesOnce)
{
    inFreshStore(handleLifetime());
}

Task<void> replaceThenUndo()
{
    auto handle = Dependencies::installMergedScoped(xy(1));
    // This drops the install that the handle refers to, so the undo below finds nothing to take
    // back and Y stays 9.
    Dependencies::replaceShared(onlyY(9));
    handle->uninstall();
    EXPECT_EQ(seen(), std::pair(0, 9));
    EXPECT_EQ(co_await spawn(seenAsync()).value(), std::pair(0, 9));
}

TEST(DependencyInstallationTest, ReplaceSharedMakesEarlierHandlesInert)
{
    inFreshStore(replaceThenUndo());
}

// MARK: - Scopes

struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};

Task<int> throwingOperation()
{
    EXPECT_EQ(seen().first, 7);
    throw Boom();
    // Not reached, but the co_return makes this function a coroutine. Without it the throw would
    // happen at the plain call, before a scope is in force.
    co_return 0;
}

Task<std::pair<int, int>> insideScope()
{
    EXPECT_EQ(seen(), std::pair(3, 0));
    Dependencies::installMerged(onlyY(4)); // into the scope's store only
    const auto child = co_await spawn(seenAsync()).value();
    // Unlike the child, a detached task does not inherit the scope, so it reads X = 0 while the
    // child reads (3, 4).
    const auto detached = co_await spawnDetached(seenAsync()).value();
    EXPECT_EQ(detached.first, 0) << "detached work sees the root store";
    co_return child;
}

Task<void> scopes()
{
    Dependencies::installMerged(xy(1));
    // Starting from (1, 0), the scope changes X to 3, the install inside adds Y = 4, and the
    // caller is back at (1, 0) afterwards.
    const auto child = co_await Dependencies::withValues(setX(3), insideScope());
    EXPECT_EQ(child, std::pair(3, 4));
    EXPECT_EQ(seen(), std::pair(1, 0)) << "the scope and its installation are gone";

    Boom* thrownAddress = nullptr;
    try {
        co_await Dependencies::withValues(setX(7), throwingOperation());
        ADD_FAILURE() << "the error was swallowed";
    } catch (Boom& error) {
        thrownAddress = &error;
    }
    EXPECT_NE(thrownAddress, nullptr);
    EXPECT_EQ(seen(), std::pair(1, 0));

    // A scope starts from the caller's own override.
    co_await spawn([]() -> Task<void> {
        Dependencies::installMerged(onlyY(2)); // override: the owner is the outer task
        // The scope begins with this task's view (1, 2) and changes X to 5. Had it begun with the
        // shared values alone, Y would be 0.
        const auto inner = co_await Dependencies::withValues(setX(5), seenAsync());
        EXPECT_EQ(inner, std::pair(5, 2));
    }()).value();
}

TEST(DependencyScopeTest, ChangeIsSeenInsideAndByChildrenAndGoneAfter)
{
    inFreshStore(scopes());
}

TEST(DependencyScopeTest, SynchronousScopesNestOnAThread)
{
    Dependencies::withContext(DependencyContext(xy(1)), [] {
        const int result = Dependencies::withValues(setX(2), [] {
            EXPECT_EQ(seen().first, 2);
            return Dependencies::withValues(setX(3), [] { return seen().first; });
        });
        EXPECT_EQ(result, 3);
        EXPECT_EQ(seen().first, 1);
        // The scope has to be left on the exception path too, or the check below would read 4
        // instead of 1.
        EXPECT_THROW(Dependencies::withValues(setX(4), []() -> int { throw Boom(); }), Boom);
        EXPECT_EQ(seen().first, 1);
    });
}

// MARK: - Main actor

Task<int> readOnMain()
{
    EXPECT_TRUE(mainExecutor().isCurrent());
    co_return seen().first;
}

TEST(DependencyScopeTest, MainActorScopesRunOnTheMainExecutor)
{
    RunLoop loop;
    ScopedMainExecutor main(loop);

    // The operation needs the main executor, which makes progress here only while this thread runs
    // the loop. So the loop is driven until the handle has finished, before blockingWait() takes
    // the value.
    TaskHandle<int> handle = spawnDetached(Dependencies::withMainActorValues(setX(8), readOnMain()));
    ASSERT_TRUE(loop.runUntil([&] { return handle.isFinished(); }));
    EXPECT_EQ(blockingWait(handle.value()), 8);

    int synchronous = 0;
    // The synchronous form runs its body in place and therefore has to be called on the main
    // executor, hence the detour through the loop.
    loop.enqueue([&] { synchronous = Dependencies::withMainActorValues(setX(9), [] { return seen().first; }); });
    loop.runUntilIdle();
    EXPECT_EQ(synchronous, 9);
}

TEST(DependencyScopeDeathTest, SynchronousMainActorScopeOffTheMainExecutorStops)
{
    // In this style the child process starts the test binary afresh instead of carrying on from a
    // bare fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Dependencies::withMainActorValues(setX(1), [] { return 0; }), "main actor");
}

} // namespace DiScopeTests
