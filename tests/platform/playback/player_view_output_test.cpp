// When a load drawing into a view may go to mpv, and how an end for want of a video output is
// read, without mpv: a load waits for the view's render context; an error end that no message has
// explained yet is held; the load goes again once, and only a second such end is a failure.

#include "platform/playback/PlayerViewOutput.h"

#include <gtest/gtest.h>

namespace Vantrel::ViewOutputTests {
namespace {

using End = PlayerViewOutput::End;

constexpr const char* noVideoOutputLine = "Error opening/initializing the selected video_out (--vo) backend.";
const End genericError{.error = true};

TEST(PlayerViewOutput, ALoadIntoAViewWaitsForItsRenderContext)
{
    PlayerViewOutput ownWindow;
    EXPECT_TRUE(ownWindow.sendsNow()) << "no view: mpv draws in a window of its own";

    PlayerViewOutput view;
    view.setDrawsIntoView(true);
    EXPECT_FALSE(view.sendsNow());
    EXPECT_TRUE(view.viewAttached()) << "the waiting load goes";
    EXPECT_FALSE(view.viewAttached()) << "once";
    EXPECT_TRUE(view.sendsNow()) << "a load on a view that can draw goes at once";
    view.viewDetached();
    EXPECT_FALSE(view.sendsNow());
    EXPECT_TRUE(view.waitRanOut());
    EXPECT_FALSE(view.waitRanOut()) << "a load fails once";
    EXPECT_FALSE(view.sendsNow());
    view.loadFailed();
    EXPECT_FALSE(view.waitRanOut()) << "a failed load waits for nothing";
}

TEST(PlayerViewOutput, AnEndForWantOfAVideoOutputIsReadOnceItsCauseIsKnownAndGoesAgainOnce)
{
    PlayerViewOutput view;
    view.setDrawsIntoView(true);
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

    PlayerViewOutput ownWindow;
    ownWindow.logged("cplayer", noVideoOutputLine);
    EXPECT_FALSE(ownWindow.causeMayBeUnread(genericError));
    EXPECT_FALSE(ownWindow.resendsFor(genericError));
}

} // namespace
} // namespace Vantrel::ViewOutputTests
