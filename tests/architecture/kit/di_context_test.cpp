/*
 * Checks how dependency values travel in a context or a container, and what a reader sees inside
 * and after their scopes. Two small keys, an int and a string, have defaults (0 and "default")
 * that show when a key was not set. The tests that scope or install values do so inside
 * Dependencies::withContext, which puts a store of their own in force, so their changes end with
 * that call and the root store keeps its defaults.
 */
#include "architecture/di/Dependency.h"
#include "architecture/di/DependencyContainer.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <string>

using namespace Architecture;

namespace {

struct XKey {
    using Value = int;
    static Value defaultValue() { return 0; }
};
struct NameKey {
    using Value = std::string;
    static Value defaultValue() { return "default"; }
};

DependencyValues values(int x, std::string name)
{
    DependencyValues v;
    v.set<XKey>(x);
    v.set<NameKey>(std::move(name));
    return v;
}

/// A screen-model stand-in: takes its name once, reads X live.
struct Model {
    DependencySnapshot<NameKey> name;
    Dependency<XKey> x;
};

// Reads the name when the coroutine body runs, not when the task object is made: built while
// "caller" is in force, it must still answer "default" under the context it is scoped to.
Task<std::string> nameInScope()
{
    co_return Dependencies::current().get<NameKey>();
}

TEST(DependencyContextTest, ContextScopeShowsExactlyTheContextsValues)
{
    Dependencies::withContext(DependencyContext(values(1, "caller")), [] {
        // The name is left out on purpose, since a missing key is what tells the two kinds of
        // scope apart: the context falls back to "default", the container to "caller".
        DependencyValues onlyX;
        onlyX.set<XKey>(2);
        const DependencyContext context(onlyX);
        context.scope([] {
            EXPECT_EQ(Dependencies::current().get<XKey>(), 2);
            EXPECT_EQ(Dependencies::current().get<NameKey>(), "default"); // not the caller's
        });
        EXPECT_EQ(blockingWait(context.scope(nameInScope())), "default");

        // A container scope over the same values merges over the caller's instead.
        const DependencyContainer container(onlyX);
        container.scope([] {
            EXPECT_EQ(Dependencies::current().get<XKey>(), 2);
            EXPECT_EQ(Dependencies::current().get<NameKey>(), "caller");
        });
    });
}

TEST(DependencyContextTest, SnapshotsKeepTheirValueAndAccessorsFollowTheScope)
{
    Dependencies::withContext(DependencyContext(values(1, "outer")), [] {
        const DependencyContext window(values(2, "window"));
        // The model leaves this scope with its name already taken, while x() looks its value up at
        // each call: 2 in here, 1 once the outer context is in force again.
        Model model = window.scope([] {
            Model built;
            EXPECT_EQ(built.x(), 2);
            return built;
        });
        EXPECT_EQ(model.name(), "window");
        EXPECT_EQ(model.x(), 1);

        // From a context: the values in force are not read.
        DependencySnapshot<NameKey> fromContext(window);
        EXPECT_EQ(fromContext.wrappedValue(), "window");
        // The given context is empty, so the key's default 0 comes back although the surrounding
        // scope holds 1.
        DependencySnapshot<XKey> missing{DependencyContext(DependencyValues())};
        EXPECT_EQ(missing(), 0);
    });
}

TEST(DependencyContextTest, OverridingAndResolving)
{
    const DependencyContext base(values(1, "base"));
    // The callback edits the values of the new context; base must still resolve 1 afterwards.
    const DependencyContext changed = base.overriding([](DependencyValues& v) { v.set<XKey>(5); });
    EXPECT_EQ(base.resolve<XKey>(), 1);
    EXPECT_EQ(changed.resolve<XKey>(), 5);
    EXPECT_EQ(changed.resolve<NameKey>(), "base");
    EXPECT_NE(std::dynamic_pointer_cast<SystemClock>(base.resolve<ClockKey>()), nullptr);
}

TEST(DependencyContainerTest, RegistrationAndContexts)
{
    DependencyContainer container;
    const DependencyContext before = container.context();
    DependencyContainer copy = container.register_<XKey>(1).register_<XKey>(2); // both reach `container`
    container.register_<NameKey>("later");
    const DependencyContainer fresh = DependencyContainer().register_<XKey>(7).register_<NameKey>("fresh");

    // Registering a key again replaces its value, so 2 wins over 1.
    EXPECT_EQ(container.resolve<XKey>(), 2);
    EXPECT_EQ(copy.resolve<XKey>(), 2);
    EXPECT_EQ(copy.resolve<NameKey>(), "default"); // a copy, taken before the last registration
    EXPECT_EQ(fresh.resolve<XKey>(), 7);
    EXPECT_EQ(fresh.resolve<NameKey>(), "fresh");
    // A context holds the values as they were when context() was called, hence 0 here although the
    // container has 2 by now.
    EXPECT_EQ(before.resolve<XKey>(), 0);
    EXPECT_EQ(container.context().resolve<NameKey>(), "later");

    auto clock = std::make_shared<TestClock>(Date{});
    container.register_<ClockKey>(clock);
    EXPECT_EQ(container.values().clock(), clock);
}

TEST(DependencyContainerTest, InstallsIntoTheBoundStore)
{
    Dependencies::withContext(DependencyContext(DependencyValues()), [] {
        DependencyContainer container;
        container.register_<XKey>(3);
        {
            // The handle undoes the installation when it is destroyed at the closing brace, taking
            // X from 3 back to 0.
            auto handle = container.installScopedIntoCurrentTask();
            EXPECT_EQ(Dependencies::current().get<XKey>(), 3);
        }
        EXPECT_EQ(Dependencies::current().get<XKey>(), 0);
        container.installIntoCurrentTask();
        EXPECT_EQ(Dependencies::current().get<XKey>(), 3);
        // Swaps the values of the store in force, which is how a name appears that the first
        // container did not have.
        DependencyContainer(values(4, "boundary")).replaceSharedValuesAtApplicationBoundary();
        EXPECT_EQ(Dependencies::current().get<NameKey>(), "boundary");
    });
    EXPECT_EQ(Dependencies::current().get<XKey>(), 0); // none of it reached the root store
}

} // namespace
