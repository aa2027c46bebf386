/*
 * Drives the followed-shows model against a scripted board that keeps a call open until the test
 * releases or fails it, so the state during a call can be checked as well as the state after it. A
 * test starts an action, waits until its call is held, looks at the flags, then answers and
 * compares the list. Those that need a list seed it first with a fetch answered at once. The order
 * of the list, dropped duplicates, errors and the recorded calls and log lines are what the checks
 * rest on.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/AutoDownloadShowsViewModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::OperationsTesting {
namespace {

using FollowAction = AutoDownloadShowsAction;
using AdminTesting::idOf;
using AdminTesting::seconds;

// The entity id and the TMDB id are separate, so a test can give the same show a new entity id. A
// date that is left out stays unset, which the ordering treats differently from an early date.
AutoDownloadShow followed(unsigned char id, std::int64_t tmdbID, std::optional<double> updated = std::nullopt,
                          std::optional<double> created = std::nullopt)
{
    AutoDownloadShow show{.id = idOf(id), .tmdbID = tmdbID, .title = "Show " + std::to_string(tmdbID)};
    if (updated) {
        show.updatedAt = seconds(*updated);
    }
    if (created) {
        show.createdAt = seconds(*created);
    }
    return show;
}

// Keeps the order of the list, so comparing its result checks the sorting as well as the contents.
std::vector<std::int64_t> tmdbIDsOf(const std::vector<AutoDownloadShow>& shows)
{
    std::vector<std::int64_t> ids;
    for (const AutoDownloadShow& show : shows) {
        ids.push_back(show.tmdbID);
    }
    return ids;
}

struct FollowedShowsTest : ::testing::Test {
    OperationsHarness<AutoDownloadShowsViewModel> h;
    FollowedShowsTest() { h.make(); }

    // The answer is set before the refresh, so the fetch ends within send(). Holding comes last:
    // done earlier it would leave the seeding fetch open, and without it a later fetch would be
    // answered at once.
    void loadWith(std::vector<AutoDownloadShow> shows)
    {
        h.board->answerWith("fetchAutoDownloadShows", std::move(shows));
        h.send(FollowAction::refresh());
        h.board->hold("fetchAutoDownloadShows");
    }
};

TEST(FollowedShowsOrder, LatestFirstByUpdateElseCreationUndatedLastTiesByAscendingTMDBId)
{
    const std::vector<AutoDownloadShow> given{
        followed(1, 50),                  // undated
        followed(2, 40, 100),             // updated at 100
        followed(3, 30, std::nullopt, 300), // created at 300, never updated
        followed(4, 20, 100),             // tie with 40 at 100
        followed(5, 10),                  // undated, smaller id
        followed(6, 60, 200, 900),        // updated wins over a later creation
    };
    // The dates that count are 300 for 30, 200 for 60, 100 for both 20 and 40, and none for 10 and
    // 50. If creation won over the update, 60 would stand at 900 and come first.
    EXPECT_EQ(tmdbIDsOf(AutoDownloadShowsViewModel::displayOrdered(given)),
              (std::vector<std::int64_t>{30, 60, 20, 40, 10, 50}));
}

TEST_F(FollowedShowsTest, AFirstLoadAndARefreshRaiseTheirOwnFlagsAndADuplicateLoadIsDropped)
{
    auto first = h.start(FollowAction::load());
    // The flags are read only once the call has reached the board, so they show the state during
    // the fetch.
    ASSERT_TRUE(h.held("fetchAutoDownloadShows"));
    EXPECT_TRUE(*h.model->isLoading);
    EXPECT_FALSE(*h.model->isRefreshing);
    auto second = h.start(FollowAction::refresh());
    EXPECT_EQ(h.callCount("fetchAutoDownloadShows"), 1u) << "a refresh while a load runs is dropped";
    h.fail("fetchAutoDownloadShows", refused());
    EXPECT_EQ(*h.model->errorMessage, "Network error: Admin access required");
    EXPECT_FALSE(*h.model->isLoading);

    // After a failed first load, `load` tries again as a first load and clears the error.
    auto again = h.start(FollowAction::load());
    ASSERT_TRUE(h.held("fetchAutoDownloadShows"));
    // The old error goes when the new attempt starts, not when it succeeds.
    EXPECT_FALSE(h.model->errorMessage->has_value());
    h.release("fetchAutoDownloadShows", std::vector<AutoDownloadShow>{followed(1, 10, 1), followed(2, 20, 2)});
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{20, 10}));

    h.send(FollowAction::load());
    // The two calls are the failed load and its repeat. A successful load makes further loads do
    // nothing, so a new fetch takes a refresh.
    EXPECT_EQ(h.callCount("fetchAutoDownloadShows"), 2u) << "loaded once: load does nothing";

    auto refreshing = h.start(FollowAction::refresh());
    ASSERT_TRUE(h.held("fetchAutoDownloadShows"));
    EXPECT_TRUE(*h.model->isRefreshing);
    EXPECT_FALSE(*h.model->isLoading);
    h.fail("fetchAutoDownloadShows", offline());
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{20, 10})) << "a failed refresh keeps the list";
    EXPECT_EQ(*h.model->errorMessage, "offline");
    EXPECT_FALSE(*h.model->isRefreshing);
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to load auto-download shows: Network error: Admin access required",
                                                   "ERROR Failed to load auto-download shows: offline"}));
}

TEST_F(FollowedShowsTest, AnAddNeedsAPositiveIdMergesTheAnswerAndASecondAddWhileOneRunsIsIgnored)
{
    loadWith({followed(1, 10, 1), followed(2, 20, 2)});
    // Zero and negative ids are turned down before any call, which the count of 0 below confirms.
    for (std::int64_t id : {0, -1}) {
        h.send(FollowAction::add(id, "Nope"));
        EXPECT_EQ(*h.model->addErrorMessage, "Enter a positive TMDB show ID.") << id;
        EXPECT_FALSE(*h.model->isAdding);
    }
    EXPECT_EQ(h.callCount("addAutoDownloadShow"), 0u);

    auto adding = h.start(FollowAction::add(10, std::nullopt));
    ASSERT_TRUE(h.held("addAutoDownloadShow"));
    EXPECT_FALSE(h.model->addErrorMessage->has_value());
    auto ignored = h.start(FollowAction::add(30, "Other"));
    // The record joins id and title, with a dash for the missing title. Only the first add is
    // there; the one for 30 was dropped, not queued.
    EXPECT_EQ(h.board->calls("addAutoDownloadShow"), std::vector<std::string>{"addAutoDownloadShow 10|-"});
    // The server answers with a fresh id for the followed TMDB id: the entry is replaced, not doubled.
    const AutoDownloadShow answered = followed(9, 10, 5);
    h.release("addAutoDownloadShow", answered);
    // The answer's update at 5 is later than the 2 of show 20, so 10 moves from second place to
    // first.
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{10, 20}));
    EXPECT_EQ(*h.model->lastAddedShow, answered);

    h.send(FollowAction::beginAdding());
    EXPECT_FALSE(h.model->lastAddedShow->has_value());

    h.board->answerWithError("addAutoDownloadShow", offline());
    h.send(FollowAction::add(30, "Other"));
    EXPECT_EQ(*h.model->addErrorMessage, "offline");
    EXPECT_EQ(h.model->shows->size(), 2u);
    EXPECT_EQ(h.lines().back(), "ERROR Failed to add auto-download show: offline");
}

TEST_F(FollowedShowsTest, DeleteTakesTheSmallestPositionAndEachShowIsRemovedOnce)
{
    loadWith({followed(1, 10, 3), followed(2, 20, 2), followed(3, 30, 1)});
    // Valid positions here are 0 to 2. An empty set, a position past the end, a negative one and
    // an unknown TMDB id must each end without a call.
    h.send(FollowAction::deletePositions({}));
    h.send(FollowAction::deletePositions({3}));
    h.send(FollowAction::deletePositions({-1}));
    h.send(FollowAction::remove(99));
    EXPECT_EQ(h.callCount("deleteAutoDownloadShow"), 0u);

    // The list shows 10, 20, 30, by updates at 3, 2 and 1. Of the positions 2 and 0 the smaller is
    // taken, whatever the order given, so show 10 is removed.
    auto removing = h.start(FollowAction::deletePositions({2, 0}));
    ASSERT_TRUE(h.held("deleteAutoDownloadShow"));
    EXPECT_TRUE(h.model->isRemoving((*h.model->shows)[0]));
    // The guard is per show: a second removal of 10 is dropped, while 20 starts its own call
    // beside the first.
    auto again = h.start(FollowAction::remove(10));
    auto other = h.start(FollowAction::remove(20));
    EXPECT_EQ(h.board->heldArguments("deleteAutoDownloadShow"), (std::vector<std::string>{"10", "20"}));
    // Answers the call held longest, the one for 10; the failure after it then falls to 20.
    h.release("deleteAutoDownloadShow", true);
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{20, 30}));
    h.fail("deleteAutoDownloadShow", offline());
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{20, 30})) << "a failed removal keeps the show";
    // The error is kept under the entity id, while remove() takes the TMDB id, here 20.
    EXPECT_EQ(*h.model->removalErrorShowID, idOf(2));
    EXPECT_EQ(*h.model->removalErrorMessage, "offline");
    // The mark is lifted after a failure too, otherwise this show could not be removed again.
    EXPECT_FALSE(h.model->isRemoving((*h.model->shows)[0]));

    // Any removal that starts clears the error of the last one.
    auto next = h.start(FollowAction::remove(30));
    ASSERT_TRUE(h.held("deleteAutoDownloadShow"));
    EXPECT_FALSE(h.model->removalErrorShowID->has_value());
    EXPECT_FALSE(h.model->removalErrorMessage->has_value());
    h.release("deleteAutoDownloadShow", true);
    EXPECT_EQ(tmdbIDsOf(*h.model->shows), (std::vector<std::int64_t>{20}));
}

TEST_F(FollowedShowsTest, AppearAndDisappearSendNothing)
{
    h.send(FollowAction::appear());
    h.send(FollowAction::disappear());
    EXPECT_TRUE(h.board->calls().empty());
}

} // namespace
} // namespace Vantrel::OperationsTesting
