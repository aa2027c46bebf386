// The Qt main executor over a plain QCoreApplication (no Qt Quick, so the ThreadSanitizer build
// runs it too): each test installs an executor of its own as the main executor.

#include "CoreApplicationTest.h"
#include "architecture/presentation/MainThread.h"
#include "architecture/runtime/Executor.h"
#include "desktop/runtime/QtMainExecutor.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace Architecture;
using Vantrel::Desktop::QtMainExecutor;

class QtMainExecutorTest : public CoreApplicationTest {};

TEST_F(QtMainExecutorTest, RunsJobsFromPoolThreadsOnTheGuiThreadInTheOrderEachThreadPostedThem)
{
    // Declared before `installed`, so the executor outlives the object that installs it.
    QtMainExecutor executor;
    ScopedMainExecutor installed(executor);
    constexpr int threads = 4;
    constexpr int jobsPerThread = 200;
    // `ran` and `offMain` need no lock as long as the executor keeps its promise: the jobs that
    // write them run on the GUI thread, which is also the one reading them below.
    std::vector<std::pair<int, int>> ran;
    int offMain = 0;
    std::atomic<bool> currentOnPoolThread{true};

    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            if (t == 0) {
                // Starts out true, so the check below also fails if this line is never reached.
                currentOnPoolThread = executor.isCurrent() || isMainThread();
            }
            for (int i = 0; i < jobsPerThread; ++i) {
                executor.enqueue([&ran, &offMain, &executor, t, i] {
                    offMain += executor.isCurrent() && isMainThread() ? 0 : 1;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    ASSERT_TRUE(waitFor([&] { return ran.size() == threads * jobsPerThread; }));

    EXPECT_FALSE(currentOnPoolThread);
    EXPECT_EQ(offMain, 0);
    std::vector<int> next(threads, 0);
    for (const auto& [thread, index] : ran) {
        // Order is checked per poster, since the posters interleave freely. After (2,0), (0,0),
        // (2,1) the counters stand at 1, 0, 2, 0, and the next job of thread 2 must carry index 2.
        EXPECT_EQ(index, next[static_cast<std::size_t>(thread)]++) << "thread " << thread;
    }
}

TEST_F(QtMainExecutorTest, JobsPostedFromAJobRunAfterIt)
{
    QtMainExecutor executor;
    ScopedMainExecutor installed(executor);
    std::vector<int> order;
    // Job 2 is queued before the event loop runs this one, so 3 lands behind it. An enqueue that
    // ran jobs inline on the GUI thread would give 3, 1, 2.
    mainExecutor().enqueue([&] {
        mainExecutor().enqueue([&] { order.push_back(3); });
        order.push_back(1);
    });
    mainExecutor().enqueue([&] { order.push_back(2); });
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(QtMainExecutorTest, OnceEndedItRunsNothingMoreAndRefusesWorkFromEveryThread)
{
    QtMainExecutor executor;
    EXPECT_TRUE(executor.isCurrent());
    int ran = 0;
    executor.enqueue([&] { ++ran; });
    ASSERT_TRUE(waitFor([&] { return ran == 1; }));

    // Posters race the end: what was queued before it runs or is dropped, nothing runs after it.
    constexpr int threads = 4;
    constexpr int jobsPerThread = 500;
    std::atomic<int> posted{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&] {
            for (int i = 0; i < jobsPerThread; ++i) {
                executor.enqueue([&] { ++ran; });
                posted.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    // Ends the executor in the middle of the posting: 500 of the 2000 posts are enough to go on.
    ASSERT_TRUE(waitFor([&] { return posted.load() >= threads * jobsPerThread / 4; }));
    executor.end();
    const int ranBeforeTheEnd = ran;
    for (std::thread& poster : posters) {
        poster.join();
    }
    // Gives events still queued from before the end their chance to run a job wrongly; without
    // this the count below could not change.
    QCoreApplication::processEvents();
    executor.end(); // a second end changes nothing

    EXPECT_TRUE(executor.hasEnded());
    EXPECT_FALSE(executor.isCurrent());
    EXPECT_EQ(ran, ranBeforeTheEnd);
    // Each post is either run or counted as refused, also one that was queued and then dropped.
    // The 1 is the job run before the race: with `ran` at 701, 1300 must have been refused.
    EXPECT_EQ(static_cast<std::size_t>(ran - 1) + executor.refusedJobs(), static_cast<std::size_t>(threads * jobsPerThread));
}

} // namespace
