#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/TaskLocal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace Architecture;

namespace {

Task<int> answer() { co_return 42; }
Task<void> fail() { throw std::runtime_error("boom"); co_return; }
Task<int> addOne(int value) { co_return value + 1; }

Task<std::uint64_t> idOfAwaited() { co_return currentTaskID(); }

TaskLocal<std::string> requestName{"none"};

/// A task's parameter that notes, when it is destroyed, how the task looked at that moment.
struct TaskWitness {
    struct Seen {
        std::uint64_t id = rootTaskID;
        std::string local;
        bool finished = true;
    };
    TaskWitness(std::shared_ptr<Seen> seen, std::shared_ptr<TaskHandle<void>> handle)
        : seen(std::move(seen)), handle(std::move(handle))
    {
    }
    TaskWitness(TaskWitness&&) noexcept = default;
    ~TaskWitness()
    {
        if (seen) {
            seen->id = currentTaskID();
            seen->local = requestName.get();
            seen->finished = handle && handle->isFinished();
        }
    }
    std::shared_ptr<Seen> seen;
    std::shared_ptr<TaskHandle<void>> handle;
};

Task<void> holdWitness(TaskWitness) { co_return; }

/// A task-local value that notes, when it is destroyed, the task-locals and task in force.
struct LocalReader {
    struct Seen {
        std::string local = "not destroyed";
        std::uint64_t id = 1;
    };
    explicit LocalReader(std::shared_ptr<Seen> seen) : seen(std::move(seen)) {}
    ~LocalReader()
    {
        seen->local = requestName.get();
        seen->id = currentTaskID();
    }
    std::shared_ptr<Seen> seen;
};
TaskLocal<std::shared_ptr<LocalReader>> readerLocal{nullptr};

} // namespace

TEST(TaskTest, ReturnsValuesAndPropagatesErrors)
{
    EXPECT_EQ(blockingWait(answer()), 42);
    EXPECT_THROW(blockingWait(fail()), std::runtime_error);
    auto chained = []() -> Task<int> { co_return co_await addOne(co_await answer()); };
    EXPECT_EQ(blockingWait(chained()), 43);
}

TEST(TaskTest, LongChainOfImmediateAwaitsDoesNotGrowTheStack)
{
    auto loop = []() -> Task<long> {
        long sum = 0;
        for (int i = 0; i < 1'000'000; ++i) {
            sum += co_await addOne(0);
        }
        co_return sum;
    };
    EXPECT_EQ(blockingWait(loop()), 1'000'000);
}

TEST(TaskTest, IdentityIsSharedByAwaitedWorkAndNewForSpawnedTasks)
{
    EXPECT_EQ(currentTaskID(), rootTaskID);
    auto probe = []() -> Task<std::vector<std::uint64_t>> {
        const auto self = currentTaskID();
        const auto awaited = co_await idOfAwaited();
        const auto spawned = co_await spawn(idOfAwaited()).value();
        const auto detached = co_await spawnDetached(idOfAwaited()).value();
        co_return std::vector<std::uint64_t>{self, awaited, spawned, detached};
    };
    const auto ids = blockingWait(probe());
    EXPECT_NE(ids[0], rootTaskID);
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_NE(ids[2], ids[0]);
    EXPECT_NE(ids[3], ids[0]);
    EXPECT_NE(ids[3], ids[2]);
}

TEST(TaskLocalTest, BindingsNestTravelAndEndWithTheirScope)
{
    // The scenario runs on a run loop driven by this thread, so hopping to the pool really
    // moves the task to another thread.
    RunLoop loop;
    ScopedMainExecutor main(loop);
    bool movedThread = false;
    auto read = []() -> Task<std::string> { co_return requestName.get(); };
    auto scenario = [&]() -> Task<std::vector<std::string>> {
        std::vector<std::string> seen;
        seen.push_back(requestName.get());
        auto inner = [&]() -> Task<void> {
            seen.push_back(co_await read());                                  // awaited work
            seen.push_back(requestName.withValueSync("sync", [] { return requestName.get(); }));
            seen.push_back(co_await spawn(read()).value());                   // inherited
            seen.push_back(co_await spawnDetached(read()).value());           // not inherited
            const auto before = std::this_thread::get_id();
            co_await hopTo(globalExecutor());
            movedThread = std::this_thread::get_id() != before;
            seen.push_back(requestName.get());                                // travels with the task
        };
        co_await requestName.withValue("outer", inner());
        seen.push_back(requestName.get());
        try {
            co_await requestName.withValue("thrown", fail());
        } catch (const std::runtime_error&) {
        }
        seen.push_back(requestName.get());
        co_return seen;
    };
    const std::vector<std::string> expected{"none", "outer", "sync", "outer", "none", "outer", "none", "none"};
    EXPECT_EQ(runUntilComplete(loop, scenario()), expected);
    EXPECT_TRUE(movedThread);
    EXPECT_EQ(requestName.withValueSync("root", [] { return requestName.get(); }), "root");
    EXPECT_EQ(requestName.get(), "none");
}

TEST(TaskLocalTest, BindingsATaskHoldsLastGoWithItAsCodeOutsideAnyTask)
{
    // The scopes end before the task does, so the task holds their bindings last: they go when
    // it ends, and a value's destructor that reads the task-locals runs outside any task.
    RunLoop loop;
    auto seen = std::make_shared<LocalReader::Seen>();
    requestName.withValueSync("outer", [&] {
        readerLocal.withValueSync(std::make_shared<LocalReader>(seen),
                                  [&] { (void)spawn([]() -> Task<void> { co_return; }(), &loop); });
    });
    loop.runUntilIdle();
    EXPECT_EQ(seen->local, "none");
    EXPECT_EQ(seen->id, rootTaskID);
}

TEST(TaskHandleTest, SeveralAwaitersGetTheValueAndErrorsPropagate)
{
    auto handle = spawnDetached(answer());
    auto both = [handle]() -> Task<int> { co_return co_await handle.value() + co_await handle.value(); };
    EXPECT_EQ(blockingWait(both()), 84);
    auto failing = spawnDetached(fail());
    EXPECT_THROW(blockingWait(failing.value()), std::runtime_error);
    EXPECT_TRUE(failing.isFinished());
    // A handle to no task answers without crashing.
    const TaskHandle<int> none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.id(), rootTaskID);
    EXPECT_FALSE(none.isFinished());
    EXPECT_FALSE(none.isCancelled());
    none.cancel();
}

TEST(TaskHandleTest, ATasksParametersGoWhileItIsCurrentAndBeforeItCountsAsFinished)
{
    // A parameter's destructor may read the task (its identity, a task-local) or start work:
    // it runs as part of the task, before whoever awaits it sees it finished, and whether or
    // not anybody still holds the task's handle.
    RunLoop loop;
    for (const bool handleKept : {true, false}) {
        auto seen = std::make_shared<TaskWitness::Seen>();
        auto handle = std::make_shared<TaskHandle<void>>();
        requestName.withValueSync("spawner", [&] {
            *handle = spawn(holdWitness(TaskWitness(seen, handleKept ? handle : nullptr)), &loop);
        });
        const std::uint64_t id = handle->id();
        if (!handleKept) {
            *handle = {};
        }
        loop.runUntilIdle();
        EXPECT_EQ(seen->id, id) << "handle kept: " << handleKept;
        EXPECT_EQ(seen->local, "spawner") << "handle kept: " << handleKept;
        EXPECT_FALSE(seen->finished) << "handle kept: " << handleKept;
    }
}

TEST(ErrorTest, SharedErrorDescribesItselfSafelyFromManyThreads)
{
    const auto shared = std::make_exception_ptr(CancellationError());
    std::vector<std::thread> readers;
    std::vector<std::string> seen(8);
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&, i] {
            try {
                std::rethrow_exception(shared);
            } catch (const std::exception& e) {
                seen[i] = e.what();
            }
        });
    }
    for (auto& t : readers) {
        t.join();
    }
    for (const auto& text : seen) {
        EXPECT_EQ(text, "CancellationError()");
    }
    EXPECT_EQ(errorInfo(shared).description, "CancellationError()");
}
