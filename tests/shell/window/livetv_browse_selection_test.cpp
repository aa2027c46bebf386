/*
 * Checks which actions a window's Live TV selection sends to the Live TV model when the page
 * appears. `appear` is a coroutine run on the harness loop, and an observer bound to the model
 * logs the name of each submitted action. `hasAppeared` decides the path: while it is false the
 * page loads and then selects a section, and afterwards it only refreshes. A load that is
 * cancelled leaves it false.
 */
#include "client/livetv/livetv_screen_test_support.h"
#include "shell/window/MacBrowseSelections.h"

#include "architecture/presentation/ViewModelActionObserving.h"
#include "architecture/runtime/BlockingWait.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace LiveTVBrowseSelectionTests {

using namespace Vantrel;
using namespace Vantrel::LiveTVScreenTesting;

/// The names of the model's actions, in order.
class LiveTVSelectionActionLog final : public Architecture::ViewModelActionObserving {
public:
    void submit(const Architecture::ViewModelActionObservation& observation) override
    {
        actions.push_back(observation.actionName());
    }
    // Hands over the log and starts a new one, so successive checks see only what came in between.
    // The clear is needed because a moved-from vector has no guaranteed content.
    std::vector<std::string> taken()
    {
        std::vector<std::string> result = std::move(actions);
        actions.clear();
        return result;
    }
    std::vector<std::string> actions;
};

struct LiveTVSelectionWorld : LiveTVHarness {
    std::shared_ptr<LiveTVSelectionActionLog> log = std::make_shared<LiveTVSelectionActionLog>();
    MacLiveTVBrowseSelection selection;

    LiveTVSelectionWorld()
    {
        // The answers are in place before a page appears, because the first appearance waits for
        // its load to finish.
        board->answerWith("slots", std::vector<LiveTVSlot>{slot(1)});
        answerCatalog({}, {}, {channel(1, "News")}, {}, {});
        model->bindActionObserver(log);
    }
    void appear()
    {
        Architecture::runUntilComplete(loop, selection.appear(model), std::chrono::seconds(20));
        // Lets work that the actions left behind finish before a test reads the log.
        quiesce();
    }
};

TEST(LiveTVBrowseSelectionTest, FirstAppearanceLoadsThenSelectsTheSectionLaterOnesRefreshAndResetStartsOver)
{
    LiveTVSelectionWorld world;
    int appearedChanges = 0;
    const Architecture::Subscription watching = world.selection.hasAppeared.observe([&](bool) { ++appearedChanges; });

    world.appear();
    EXPECT_EQ(world.log->taken(), (std::vector<std::string>{"load", "selectSection"}));
    EXPECT_TRUE(*world.selection.hasAppeared);
    EXPECT_EQ(appearedChanges, 1);

    // The same page again, or a new page on the same window's selection: refresh only.
    world.appear();
    // Two appearances in a row, so exactly two refreshes are expected and no second load.
    world.appear();
    EXPECT_EQ(world.log->taken(), (std::vector<std::string>{"refresh", "refresh"}));
    EXPECT_EQ(appearedChanges, 1) << "storing the value it holds notifies nobody";

    int slotChanges = 0;
    const Architecture::Subscription slotWatch =
        world.selection.selectedSlotNumber.observe([&](const std::optional<std::int64_t>&) { ++slotChanges; });
    world.selection.selectedSlotNumber.set(3);
    world.selection.selectedSlotNumber.set(3);
    // Setting 3 twice counts once, since the second call stores an equal value.
    EXPECT_EQ(slotChanges, 1);

    // Clears the slot and the flag together, which sends the next appearance down the first-time
    // path again.
    world.selection.reset();
    EXPECT_EQ(*world.selection.selectedSlotNumber, std::nullopt);
    EXPECT_FALSE(*world.selection.hasAppeared);
    world.appear();
    EXPECT_EQ(world.log->taken(), (std::vector<std::string>{"load", "selectSection"}));
    EXPECT_TRUE(*world.selection.hasAppeared);
}

TEST(LiveTVBrowseSelectionTest, AnAppearanceCancelledWhileLoadingSelectsNothingAndTheNextOneLoadsAgain)
{
    LiveTVSelectionWorld world;
    // Keeps the slots request open, so that the cancellation arrives in the middle of the load.
    world.board->hold("slots");
    Architecture::TaskHandle<void> appearing = Architecture::spawn(world.selection.appear(world.model), &world.loop);
    // Waits until the request has reached the board; cancelling earlier would test a task that had
    // not begun to load.
    ASSERT_TRUE(world.held("slots"));
    appearing.cancel();
    // Ends the held request as well, so nothing keeps the cancelled task waiting.
    world.board->cancelAllHeld();
    ASSERT_TRUE(world.until([&] { return appearing.isFinished(); }));
    world.quiesce();
    EXPECT_EQ(world.log->taken(), (std::vector<std::string>{"load"}));
    // Had the flag been set before the load was through, the next appearance would only refresh a
    // model that never loaded.
    EXPECT_FALSE(*world.selection.hasAppeared);

    // Replaces the hold with an answer, so that the second attempt can finish.
    world.board->answerWith("slots", std::vector<LiveTVSlot>{slot(1)});
    world.appear();
    EXPECT_EQ(world.log->taken(), (std::vector<std::string>{"load", "selectSection"}));
    EXPECT_TRUE(*world.selection.hasAppeared);
}

} // namespace LiveTVBrowseSelectionTests
