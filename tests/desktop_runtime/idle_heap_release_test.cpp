// When the freed heap goes back to the system: the schedule alone, then the release over the
// Qt main executor with its eviction handler called from other threads.

#include "CoreApplicationTest.h"
#include "architecture/runtime/Executor.h"
#include "desktop/runtime/IdleHeapRelease.h"
#include "desktop/runtime/QtMainExecutor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace Vantrel::Desktop {
namespace {

using namespace std::chrono_literals;
using Clock = IdleHeapReleaseSchedule::Clock;

TEST(IdleHeapReleaseScheduleTest, ReleasesOnceAfterTheLastFreeOfABurstHasBeenQuietLongEnough)
{
    IdleHeapReleaseSchedule schedule(3s);
    const Clock::time_point start{};
    // Nothing freed: nothing due, ever.
    EXPECT_FALSE(schedule.dueAt());
    EXPECT_FALSE(schedule.takeDue(start + 1h));

    // A burst (scrolling through new artwork): one check is armed, at the first free.
    EXPECT_TRUE(schedule.noteFreed(start));
    EXPECT_FALSE(schedule.noteFreed(start + 1s));
    EXPECT_FALSE(schedule.noteFreed(start + 2500ms));
    // The first check comes while the burst goes on: not due, and the next check moves back.
    EXPECT_FALSE(schedule.takeDue(start + 3s));
    EXPECT_EQ(schedule.dueAt(), start + 5500ms);
    EXPECT_FALSE(schedule.takeDue(start + 5499ms));
    EXPECT_TRUE(schedule.takeDue(start + 5500ms));
    // Done with until more is freed.
    EXPECT_FALSE(schedule.dueAt());
    EXPECT_FALSE(schedule.takeDue(start + 1h));
    EXPECT_TRUE(schedule.noteFreed(start + 2h));
    EXPECT_TRUE(schedule.takeDue(start + 2h + 3s));
}

class IdleHeapReleaseTest : public CoreApplicationTest {};

// The artwork cache evicts on pool threads, at every poster while scrolling: each burst reaches
// the GUI thread as one note, and the release waits for the quiet after the last burst.
TEST_F(IdleHeapReleaseTest, EvictionsOnOtherThreadsQueueOneNotePerBurstAndReleaseOnceAfterTheLast)
{
    QtMainExecutor executor;
    Architecture::ScopedMainExecutor installed(executor);
    constexpr std::chrono::milliseconds quiet = 500ms;
    std::function<void()> evicted;
    // The GUI thread waits for each burst to end, so the burst's first note is still queued at
    // its last eviction.
    const auto burst = [&evicted](int threads, int evictionsEach) {
        std::vector<std::thread> evicting;
        for (int thread = 0; thread < threads; ++thread) {
            evicting.emplace_back([&evicted, evictionsEach] {
                for (int eviction = 0; eviction < evictionsEach; ++eviction) {
                    evicted();
                }
            });
        }
        for (std::thread& thread : evicting) {
            thread.join();
        }
        return Clock::now();
    };
    {
        IdleHeapRelease release(quiet);
        evicted = release.evictionHandler();
        const Clock::time_point firstBurst = burst(4, 250);
        ASSERT_TRUE(waitFor([&] { return release.queuedNoteCount() > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(release.queuedNoteCount(), 1);
        // Half way through the quiet, a second burst after the note was taken: a note of its
        // own, which moves the release back.
        waitFor([&] { return Clock::now() >= firstBurst + quiet / 2; });
        const Clock::time_point lastBurst = burst(2, 100);
        ASSERT_TRUE(waitFor([&] { return release.releaseCount() == 1; }));
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastBurst).count(), quiet.count());
        EXPECT_EQ(release.queuedNoteCount(), 2);
        waitFor([] { return false; }, quiet);
        EXPECT_EQ(release.releaseCount(), 1);
    }
    // An eviction after the release is gone (the pipeline may call a handler it just replaced).
    burst(2, 10);
    QCoreApplication::processEvents();
}

} // namespace
} // namespace Vantrel::Desktop
