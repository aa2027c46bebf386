// When a load drawing into a view may go to mpv, and how an end for want of a video output is
// read, without mpv: a load waits for the view's render context; an error end that no message has
// explained yet is held; the load goes again once, and only a second such end is a failure.

#include "platform/playback/PlayerViewOutput.h"

#include "platform/playback/manual_timers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Vantrel::ViewOutputTests {
namespace {

using namespace std::chrono_literals;
using End = PlayerViewOutput::End;

constexpr const char* noVideoOutputLine = "Error opening/initializing the selected video_out (--vo) backend.";
const End genericError{.error = true};

/// The core as the view's output sees it: the loads sent, the time-outs and the timers set.
struct Core : Testing::ManualTimers {
    int sent = 0;
    int timedOut = 0;

    PlayerViewOutput::Player player()
    {
        return {
            .send = [this] { ++sent; },
            .timedOut = [this] { ++timedOut; },
            .schedule = schedule(),
        };
    }
};

TEST(PlayerViewOutput, ALoadIntoAViewWaitsForItsRenderContextWithinItsTimeout)
{
    Core own;
    PlayerViewOutput ownWindow(own.player());
    ownWindow.configure(false, 10s);
    ownWindow.send();
    EXPECT_EQ(own.sent, 1) << "no view: mpv draws in a window of its own";
    EXPECT_TRUE(own.timers.empty());

    Core core;
    PlayerViewOutput view(core.player());
    view.configure(true, 10s);
    view.send();
    EXPECT_EQ(core.sent, 0);
    ASSERT_EQ(core.timers.size(), 1u);
    EXPECT_EQ(core.timers[0]->delay, 10s);
    view.viewAttached();
    EXPECT_EQ(core.sent, 1) << "the waiting load goes";
    EXPECT_EQ(core.set(), 0u) << "and waits no more";
    view.viewAttached();
    EXPECT_EQ(core.sent, 1) << "once";
    view.send();
    EXPECT_EQ(core.sent, 2) << "a load on a view that can draw goes at once";

    view.viewDetached();
    view.send();
    view.send(); // sent again while it waits: one wait
    EXPECT_EQ(core.set(), 1u);
    core.elapse();
    EXPECT_EQ(core.timedOut, 1);
    EXPECT_EQ(core.sent, 2);

    view.send();
    view.loadFailed();
    EXPECT_EQ(core.set(), 0u) << "a failed load waits for nothing";
    core.timers.back()->fire(); // a timer that fired anyway
    EXPECT_EQ(core.timedOut, 1);
    view.viewAttached();
    EXPECT_EQ(core.sent, 2);

    view.viewDetached();
    view.send();
    view.startLoad();
    EXPECT_EQ(core.set(), 0u) << "a new load drops the wait of the one before";
}

TEST(PlayerViewOutput, AnEndForWantOfAVideoOutputIsReadOnceItsCauseIsKnownAndGoesAgainOnce)
{
    Core core;
    PlayerViewOutput view(core.player());
    view.configure(true, 10s);
    EXPECT_TRUE(view.causeMayBeUnread(genericError)) << "mpv's line may wait behind the end";
    EXPECT_FALSE(view.causeMayBeUnread({.error = true, .noSoundOutput = true})) << "it names its cause";
    EXPECT_FALSE(view.causeMayBeUnread({.error = true, .noVideoOutput = true}));
    EXPECT_FALSE(view.causeMayBeUnread({})) << "an end of file";
    EXPECT_FALSE(view.resendsFor(genericError)) << "no line said so: a failure of the file";

    view.logged("vo", noVideoOutputLine);
    EXPECT_TRUE(view.causeMayBeUnread(genericError)) << "only mpv's player says it";
    view.logged("cplayer", noVideoOutputLine);
    EXPECT_FALSE(view.causeMayBeUnread(genericError));
    EXPECT_TRUE(view.resendsFor(genericError));
    EXPECT_FALSE(view.causeMayBeUnread(genericError)) << "sent again: the next end is judged at once";
    view.logged("cplayer", noVideoOutputLine);
    EXPECT_FALSE(view.resendsFor(genericError)) << "a second such end is a failure";

    view.startLoad();
    EXPECT_TRUE(view.resendsFor({.error = true, .noVideoOutput = true})) << "a new load goes again once too";

    Core own;
    PlayerViewOutput ownWindow(own.player());
    ownWindow.logged("cplayer", noVideoOutputLine);
    EXPECT_FALSE(ownWindow.causeMayBeUnread(genericError));
    EXPECT_FALSE(ownWindow.resendsFor(genericError));
}

} // namespace
} // namespace Vantrel::ViewOutputTests
