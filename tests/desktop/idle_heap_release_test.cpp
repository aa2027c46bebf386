#include "desktop/runtime/IdleHeapRelease.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Vantrel::Desktop
