/*
 * Checks how the admin model runs shutdown preparation, resumption, status fetches and show
 * deletions, and what each leaves behind. The first three share one status, one refresh time and
 * one error text, and only one of them runs at a time; a deletion has texts of its own and
 * excludes only other deletions. Server calls reach the harness's switchboard, where a call
 * without a scripted answer waits until the test releases or fails it, which lets a test inspect
 * the model while a request is open. Actions are either started directly or submitted through the
 * model's queue.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/AdminViewModel.h"

#include <gtest/gtest.h>

namespace Vantrel::OperationsTesting {
namespace {

using ControlAction = AdminAction;

// The last field follows from the two arguments: statusOf(false, 0) sets it, while statusOf(false,
// 3) does not, because the active count is not yet 0.
ShutdownStatus statusOf(bool accepting, std::int64_t active)
{
    return ShutdownStatus{accepting, active, 2, !accepting && active == 0};
}

// Tests with a single course of events use h. Those that loop build a separate world for each
// round, so that no open request or error text carries over.
struct ServerControlTest : ::testing::Test {
    OperationsHarness<AdminViewModel> h;
    ServerControlTest() { h.make(std::nullopt, std::nullopt); }
};

TEST_F(ServerControlTest, AnActionOfTheShutdownGroupIsDroppedWhileAnotherRunsAndADeletionRunsBeside)
{
    struct Running {
        ControlAction action;
        std::string call;
    };
    // Together with the list below this gives 4 * 5 = 20 pairs. Both actions run when exactly one
    // is a deletion, which holds for 3 pairs with the deletion second and 4 with it first; in the
    // other 13 the second action must be dropped.
    const std::vector<Running> running{{ControlAction::prepareShutdown(), "prepareShutdown"},
                                       {ControlAction::resumeShutdown(), "resumeShutdown"},
                                       {ControlAction::refreshShutdownStatus(), "fetchShutdownStatus"},
                                       {ControlAction::deleteShow(7), "deleteShow"}};
    // The deletions name different shows, 7 and 8, so the second is dropped because one is running
    // and not because it repeats an id.
    const std::vector<Running> arriving{{ControlAction::prepareShutdown(), "prepareShutdown"},
                                        {ControlAction::resumeShutdown(), "resumeShutdown"},
                                        {ControlAction::refreshShutdownStatus(), "fetchShutdownStatus"},
                                        {ControlAction::loadShutdownStatus(), "fetchShutdownStatus"},
                                        {ControlAction::deleteShow(8), "deleteShow"}};
    for (const Running& first : running) {
        for (const Running& second : arriving) {
            OperationsHarness<AdminViewModel> world;
            world.make(std::nullopt, std::nullopt);
            auto one = world.start(first.action);
            ASSERT_TRUE(world.held(first.call));
            const bool runsBeside = (first.call == "deleteShow") != (second.call == "deleteShow");
            // Taken once the first call has reached the board, so the number already includes it.
            const std::size_t callsBefore = world.board->calls().size();
            const AdminViewModel& m = *world.model;
            // Joins the four flags and both error texts into one string so that they can be
            // compared at once. While a preparation runs it reads "1000|-|-".
            const auto flags = [&] {
                return std::to_string(*m.isPreparingShutdown) + std::to_string(*m.isResumingShutdown) +
                       std::to_string(*m.isRefreshingShutdown) + std::to_string(*m.isDeletingShow) + "|" +
                       m.shutdownErrorMessage->value_or("-") + "|" + m.deleteShowErrorMessage->value_or("-");
            };
            const std::string before = flags();
            auto two = world.start(second.action);
            const std::string label = std::string(first.action.actionCase().name) + " then " +
                                      std::string(second.action.actionCase().name);
            if (runsBeside) {
                EXPECT_TRUE(world.held(second.call)) << label;
                EXPECT_EQ(world.board->calls().size(), callsBefore + 1) << label;
            } else {
                EXPECT_EQ(world.board->calls().size(), callsBefore) << label;
                // A dropped action has to leave no trace. Raising a flag or clearing an error text
                // before checking for a running action would show up here.
                EXPECT_EQ(flags(), before) << label;
            }
        }
    }
}

TEST_F(ServerControlTest, RepeatsSubmittedWhileOneWaitsAreDroppedNotQueued)
{
    // Submitted as the page, a shortcut or a menu command submits them: through the queue.
    struct Row {
        ControlAction action;
        std::string call;
    };
    const std::vector<Row> rows{{ControlAction::prepareShutdown(), "prepareShutdown"},
                                {ControlAction::resumeShutdown(), "resumeShutdown"},
                                {ControlAction::deleteShow(7), "deleteShow"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        OperationsHarness<AdminViewModel> world;
        world.make(std::nullopt, std::nullopt);
        // The reply must have the type the call returns: a bool for a deletion, a status for the
        // other two.
        const auto answer = [&] {
            if (row.call == "deleteShow") {
                world.release(row.call, true);
            } else {
                world.release(row.call, statusOf(true, 0));
            }
        };
        // All three are submitted before the test waits for anything, so the repeats arrive while
        // the first is unanswered.
        for (int i = 0; i < 3; ++i) {
            world.model->submitAction(row.action);
        }
        ASSERT_TRUE(world.held(row.call));
        // Gives the repeats time to be handled. Without it, a count of 1 could merely mean that
        // they had not been reached yet.
        world.quiesce();
        EXPECT_EQ(world.callCount(row.call), 1u);
        // A repeat that had been queued would start after this answer and appear as a newly held
        // call.
        answer();
        EXPECT_EQ(world.board->heldCount(), 0u) << "nothing waited behind the first";
        EXPECT_EQ(world.callCount(row.call), 1u);
        world.model->submitAction(row.action);
        ASSERT_TRUE(world.held(row.call));
        EXPECT_EQ(world.callCount(row.call), 2u) << "a submission after the answer sends again";
    }

    // Through the queue too, a deletion runs beside a preparation that waits.
    h.model->submitAction(ControlAction::prepareShutdown());
    ASSERT_TRUE(h.held("prepareShutdown"));
    h.model->submitAction(ControlAction::deleteShow(42));
    EXPECT_TRUE(h.held("deleteShow"));
}

TEST_F(ServerControlTest, LoadAndRefreshFetchTheStatusAndStampItWithTheClockAfterTheReply)
{
    for (ControlAction action : {ControlAction::loadShutdownStatus(), ControlAction::refreshShutdownStatus()}) {
        OperationsHarness<AdminViewModel> world;
        world.make(std::nullopt, std::nullopt);
        EXPECT_FALSE(world.model->shutdownStatus->has_value());
        EXPECT_FALSE(world.model->lastShutdownRefresh->has_value());
        auto running = world.start(action);
        ASSERT_TRUE(world.held("fetchShutdownStatus"));
        EXPECT_TRUE(*world.model->isRefreshingShutdown);
        // Time passes while the request is open, so a stamp taken at the start would lie 30
        // seconds before afterReply.
        world.clock->advance(std::chrono::seconds(30));
        const Architecture::Date afterReply = world.clock->currentDate();
        world.release("fetchShutdownStatus", statusOf(true, 2));
        EXPECT_EQ(*world.model->shutdownStatus, statusOf(true, 2));
        EXPECT_EQ(*world.model->lastShutdownRefresh, afterReply);
        EXPECT_FALSE(*world.model->isRefreshingShutdown);
        EXPECT_EQ(world.board->calls(), std::vector<std::string>{"fetchShutdownStatus"});
    }
}

TEST_F(ServerControlTest, AFailedFetchKeepsTheStatusAndItsTimeAndTheNextSuccessClearsTheError)
{
    h.board->answerWith("fetchShutdownStatus", statusOf(true, 1));
    h.send(ControlAction::loadShutdownStatus());
    const auto firstTime = *h.model->lastShutdownRefresh;
    // Sets the later stamps apart from the first one: the failed fetch must not move the time, and
    // the success after it has to give a greater one.
    h.clock->advance(std::chrono::seconds(5));
    h.board->answerWithError("fetchShutdownStatus", offline());
    h.send(ControlAction::refreshShutdownStatus());
    EXPECT_EQ(*h.model->shutdownStatus, statusOf(true, 1));
    EXPECT_EQ(*h.model->lastShutdownRefresh, firstTime);
    EXPECT_EQ(*h.model->shutdownErrorMessage, "offline");
    EXPECT_EQ(h.lines(), std::vector<std::string>{"ERROR Shutdown status fetch failed: offline"});

    // The error stays visible while the next fetch runs and goes with its success.
    h.board->hold("fetchShutdownStatus");
    auto running = h.start(ControlAction::refreshShutdownStatus());
    ASSERT_TRUE(h.held("fetchShutdownStatus"));
    EXPECT_EQ(*h.model->shutdownErrorMessage, "offline");
    h.release("fetchShutdownStatus", statusOf(true, 0));
    EXPECT_FALSE(h.model->shutdownErrorMessage->has_value());
    EXPECT_GT(*h.model->lastShutdownRefresh, firstTime);
}

TEST_F(ServerControlTest, PreparationAndResumptionSetTheReturnedStatusAndReportFailuresInTheirOwnWords)
{
    // Provides an error text for the preparation to clear. A status fetch keeps the old text until
    // it succeeds, whereas a preparation removes it when it starts.
    h.board->answerWithError("fetchShutdownStatus", offline());
    h.send(ControlAction::refreshShutdownStatus());
    ASSERT_TRUE(h.model->shutdownErrorMessage->has_value());

    auto preparing = h.start(ControlAction::prepareShutdown());
    ASSERT_TRUE(h.held("prepareShutdown"));
    EXPECT_FALSE(h.model->shutdownErrorMessage->has_value()) << "cleared when the preparation starts";
    h.release("prepareShutdown", statusOf(false, 3));
    EXPECT_FALSE(h.model->shutdownStatus->value().acceptingJobs);
    EXPECT_TRUE(h.model->lastShutdownRefresh->has_value());

    // The message shown is the error's own text; which action failed can be read only from the log
    // line.
    h.board->answerWithError("resumeShutdown", failureOf(Architecture::AppError::network("HTTP 503")));
    h.send(ControlAction::resumeShutdown());
    EXPECT_EQ(*h.model->shutdownErrorMessage, "Network error: HTTP 503");
    EXPECT_EQ(*h.model->shutdownStatus, statusOf(false, 3)) << "a failure keeps the status";
    h.board->answerWithError("prepareShutdown", offline());
    h.send(ControlAction::prepareShutdown());
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Shutdown status fetch failed: offline",
                                                   "ERROR Shutdown resume failed: Network error: HTTP 503",
                                                   "ERROR Shutdown prepare failed: offline"}));
}

TEST_F(ServerControlTest, ADeletionNamesTheIdWithoutGroupingAndRunsBesideAPreparationWithItsOwnTexts)
{
    auto preparing = h.start(ControlAction::prepareShutdown());
    ASSERT_TRUE(h.held("prepareShutdown"));
    auto deleting = h.start(ControlAction::deleteShow(42));
    ASSERT_TRUE(h.held("deleteShow"));
    EXPECT_EQ(h.board->heldArguments("deleteShow"), std::vector<std::string>{"42"});
    // The preparation fails and the deletion then succeeds. With shared texts, the later outcome
    // would wipe out the earlier one.
    h.fail("prepareShutdown", offline());
    h.release("deleteShow", true);
    EXPECT_EQ(*h.model->deleteShowMessage, "Deleted show with TMDB #42.");
    EXPECT_FALSE(h.model->deleteShowErrorMessage->has_value());
    EXPECT_EQ(*h.model->shutdownErrorMessage, "offline");

    // Seven digits would reveal a group separator, which 42 cannot.
    EXPECT_EQ(AdminViewModel::deletedShowText(1234567), "Deleted show with TMDB #1234567.");

    // The message of the earlier success has to disappear, or the page would report a deletion and
    // its failure side by side.
    h.board->answerWithError("deleteShow", failureOf(Architecture::AppError::notFound()));
    h.send(ControlAction::deleteShow(42));
    EXPECT_FALSE(h.model->deleteShowMessage->has_value());
    EXPECT_EQ(*h.model->deleteShowErrorMessage, "Resource not found");
    EXPECT_EQ(*h.model->shutdownErrorMessage, "offline") << "the two error texts never overwrite each other";
    EXPECT_EQ(h.lines().back(), "ERROR Delete show failed: Resource not found");
}

TEST_F(ServerControlTest, ARefusalShowsTheErrorText)
{
    // No fetch has succeeded before this one, so there is no older status to keep and the value
    // stays absent.
    h.board->answerWithError("fetchShutdownStatus", refused());
    h.send(ControlAction::loadShutdownStatus());
    EXPECT_EQ(*h.model->shutdownErrorMessage, "Network error: Admin access required");
    EXPECT_FALSE(h.model->shutdownStatus->has_value());
}

} // namespace
} // namespace Vantrel::OperationsTesting
