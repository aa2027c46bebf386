// The cue lift's arithmetic and its waiters, without mpv: the hundredths asked for a share of the
// view (what the software-drawn driver test measures in pixels), and who is told once mpv
// answered.

#include "platform/playback/PlayerSubtitleLift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Vantrel::SubtitleLiftRuleTests {
namespace {

TEST(PlayerSubtitleLift, AShareOfTheViewIsTheHundredthsOfTheHeightLessItRoundedUp)
{
    struct Lift {
        double share;
        int hundredths;
    };
    const Lift lifts[] = {{0, 0}, {0.1, 12}, {0.101, 12}, {0.2, 25}, {0.25, 34}, {0.5, 100},
                          {0.7, 100}, {-0.1, 0}, {std::nan(""), 0}};
    for (const Lift& lift : lifts) {
        EXPECT_EQ(PlayerSubtitleLift::hundredthsFor(lift.share), lift.hundredths) << lift.share;
    }
    PlayerSubtitleLift lifted;
    lifted.set(0.1);
    EXPECT_EQ(lifted.position(), "88");
    EXPECT_TRUE(lifted.lifted());
}

TEST(PlayerSubtitleLift, EveryWaiterUpToTheAnsweredChangeRunsInOrderAndNoneAfterTheHandleWent)
{
    PlayerSubtitleLift lift;
    std::vector<std::string> told;
    const auto first = lift.send([&] { told.push_back("first"); });
    lift.send({});
    const auto third = lift.send([&] {
        told.push_back("third");
        lift.send([&] { told.push_back("again"); }); // lifted again from its waiter
    });
    lift.answered(first);
    EXPECT_EQ(told, std::vector<std::string>{"first"});
    lift.answered(third);
    EXPECT_EQ(told, (std::vector<std::string>{"first", "third"}));
    lift.handleReleased();
    lift.answered(third + 1);
    EXPECT_EQ(told.size(), 2u);
}

} // namespace
} // namespace Vantrel::SubtitleLiftRuleTests
