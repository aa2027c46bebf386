/*
 * Checks the release feed: paging ahead as rows come into view, starting a download for an item,
 * and the built-in item served in UI test mode. Rows reported as visible decide when the next page
 * is read, and the totals sent with each page decide whether there is one. Each item has its own
 * download state, which also guards against a second trigger.
 */
#include "client/admin/acquisition_test_world.h"

#include "client/presentation/admin/acquisition/RorAravItemsViewModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace Vantrel {
namespace AcquisitionFeedTests {

using namespace AcquisitionTesting;
using Action = RorAravItemsAction;
using Model = RorAravItemsViewModel;
using State = RorAravItemsViewModel::DownloadState;

// Makes ids from first up to first + count - 1, so (12, 3) gives 12, 13 and 14. Keep first + count
// at 255 or below: the counter is an unsigned char and would wrap round before reaching a higher
// end.
std::vector<RorAravItem> feedItems(unsigned char first, unsigned char count)
{
    std::vector<RorAravItem> items;
    for (unsigned char n = first; n < first + count; ++n) {
        items.push_back(RorAravItem{.id = idOf(n)});
    }
    return items;
}

RorAravItemsPage feedPage(std::vector<RorAravItem> items, std::int64_t page, std::int64_t total,
                          std::optional<std::int64_t> pageCount = {})
{
    return RorAravItemsPage{std::move(items), {page, 20, total, pageCount}};
}

// Supplies the model with an environment from a map and with the harness clock. The map is read at
// each lookup, so variables must be entered before the model asks for them; the tests do so before
// makeFeed.
struct FeedHarness : AcquisitionHarness<Model> {
    std::map<std::string, std::string> environment;
    void makeFeed()
    {
        make(
            [this](std::string_view name) -> std::optional<std::string> {
                const auto found = environment.find(std::string(name));
                return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
            },
            [clock = clock] { return clock->currentDate(); });
    }
};

TEST(AcquisitionReleaseFeed, LoadsAheadFromTheLastFiveRows)
{
    {
        FeedHarness h;
        h.makeFeed();
        h.board->answerWith("feed", feedPage(feedItems(1, 12), 1, 40));
        h.send(Action::loadIfNeeded());
        h.send(Action::loadIfNeeded());
        EXPECT_EQ(h.callCount("feed"), 1u);
        // With 12 rows loaded the last five are 8 to 12. Row 7 is just outside and 99 is not in
        // the list, so neither asks for page 2, while row 8 below does.
        h.send(Action::loadNextPageIfNeeded(idOf(7)));
        h.send(Action::loadNextPageIfNeeded(idOf(99)));
        EXPECT_EQ(h.callCount("feed"), 1u);
        h.board->answerWith("feed", feedPage(feedItems(12, 3), 2, 40));
        h.send(Action::loadNextPageIfNeeded(idOf(8)));
        EXPECT_EQ(h.board->calls("feed").back(), "feed 2");
        // Item 12 came again on page 2: taken once, in the server's order.
        ASSERT_EQ(h.model->items->size(), 14u);
        EXPECT_EQ(h.model->items->back().id, idOf(14));
        EXPECT_EQ(h.model->currentPage(), 2);
    }
    FeedHarness h;
    h.makeFeed();
    h.board->answerWith("feed", feedPage(feedItems(1, 4), 1, 0));
    h.send(Action::loadIfNeeded());
    EXPECT_FALSE(h.model->hasMorePages()) << "4 items of a page with no total end the list";
    // Four of nine items are loaded, so there is a next page again.
    h.board->answerWith("feed", feedPage(feedItems(1, 4), 1, 9));
    h.send(Action::refresh());
    h.board->answerWithError("feed", serverDown());
    h.send(Action::loadNextPageIfNeeded(idOf(1)));
    EXPECT_EQ(*h.model->paginationErrorMessage, "Network error: HTTP 503");
    // After a failed page, scrolling no longer asks for it: the count stays at load, refresh and
    // one failed read. Only the explicit retry goes on, and 4 + 5 items then reach the total of 9.
    h.send(Action::loadNextPageIfNeeded(idOf(4)));
    EXPECT_EQ(h.callCount("feed"), 3u);
    h.board->answerWith("feed", feedPage(feedItems(5, 5), 2, 9));
    h.send(Action::retryNextPage());
    EXPECT_EQ(h.model->items->size(), 9u);
    EXPECT_FALSE(h.model->hasMorePages());
    EXPECT_EQ(h.errors(), std::vector<std::string>{"Failed to fetch LAT-TEAM items: Network error: HTTP 503"});
}

// The first read asked for page 1, so the largest 64-bit number in the answer is cut down to 1.
// Taken as it came, it would leave no valid number for the next page.
TEST(AcquisitionReleaseFeed, AServersPageNumberIsTakenOnlyUpToThePageAskedFor)
{
    FeedHarness h;
    h.makeFeed();
    h.board->answerWith("feed", feedPage(feedItems(1, 3), std::numeric_limits<std::int64_t>::max(), 9));
    h.send(Action::loadIfNeeded());
    EXPECT_EQ(h.model->currentPage(), 1);
    h.send(Action::loadNextPageIfNeeded(idOf(3)));
    EXPECT_EQ(h.board->calls("feed").back(), "feed 2");
}

// An item goes from idle to in progress and then to failure or success. A failure may be triggered
// again; a running or successful one may not, so three states but only two calls result.
TEST(AcquisitionReleaseFeed, ATriggerGoesOutOnceWhileRunningAndNeverAfterSuccess)
{
    FeedHarness h;
    h.makeFeed();
    const auto first = h.start(Action::download(idOf(3)));
    ASSERT_TRUE(h.held("trigger"));
    EXPECT_EQ(h.model->downloadState(idOf(3)), State{State::InProgress{}});
    h.send(Action::download(idOf(3)));
    EXPECT_EQ(h.callCount("trigger"), 1u);
    h.fail("trigger", serverDown());
    EXPECT_EQ(h.model->downloadState(idOf(3)), State{State::Failure{"Network error: HTTP 503"}});
    EXPECT_EQ(h.errors(), std::vector<std::string>{"Failed to trigger LAT-TEAM download: Network error: HTTP 503"});
    const auto again = h.start(Action::download(idOf(3)));
    ASSERT_TRUE(h.held("trigger"));
    EXPECT_EQ(h.model->downloadState(idOf(3)), State{State::InProgress{}});
    h.release("trigger", job(40, Status::queued));
    EXPECT_EQ(h.model->downloadState(idOf(3)), State{State::Success{job(40, Status::queued)}});
    h.send(Action::download(idOf(3)));
    EXPECT_EQ(h.callCount("trigger"), 2u);
    EXPECT_EQ(h.model->downloadState(idOf(4)), State{State::Idle{}});
}

TEST(AcquisitionReleaseFeed, OnlyTheExactUITestSwitchServesTheBuiltInItem)
{
    // Values that merely look like a switch must leave the real feed in use.
    for (const char* value : {"true", "0"}) {
        FeedHarness h;
        h.environment["VANTREL2_UI_TEST_MODE"] = value;
        h.makeFeed();
        h.board->answerWith("feed", feedPage({}, 1, 0));
        h.send(Action::loadIfNeeded());
        EXPECT_EQ(h.callCount("feed"), 1u) << value;
    }
    FeedHarness h;
    h.environment["VANTREL2_UI_TEST_MODE"] = "1";
    h.makeFeed();
    h.board->answerWith("trigger", job(40, Status::queued));
    // In test mode an item other than the built-in one is ignored and leaves no state, which is
    // why a single entry is expected below.
    h.send(Action::download(idOf(8)));
    h.send(Action::download(Model::uiTestItemID()));
    h.send(Action::loadIfNeeded());
    EXPECT_EQ(h.callCount("feed"), 0u);
    ASSERT_EQ(h.model->items->size(), 1u);
    EXPECT_EQ(h.model->items->front().id, Model::uiTestItemID());
    EXPECT_EQ(h.model->items->front().publishedAt, h.clock->currentDate());
    EXPECT_EQ(*h.model->metadata, (RorAravItemsMetadata{1, 20, 1, 1}));
    EXPECT_FALSE(h.model->hasMorePages());
    EXPECT_EQ(h.model->downloadStates->size(), 1u);
    EXPECT_TRUE(h.model->downloadStates->contains(Model::uiTestItemID()));
    // Nothing was fetched, so there is no time of a last update to show.
    EXPECT_EQ(h.model->lastUpdatedAt.get(), std::nullopt);
}

} // namespace AcquisitionFeedTests
} // namespace Vantrel
