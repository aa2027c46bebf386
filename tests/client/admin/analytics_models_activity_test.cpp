// The activity feed: filters, the request generation and the pending first-page reload, the
// merge of pages newest first, has-more, and failures.

#include "client/admin/analytics_models_test_world.h"

#include "client/presentation/admin/analytics/AdminAnalyticsActivityViewModel.h"

#include "architecture/core/AppError.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Vantrel::AnalyticsActivityTests {

using namespace AnalyticsModelsTesting;
using Action = AdminAnalyticsActivityAction;
using Filter = AdminActivityFeedFilter;
using Model = AdminAnalyticsActivityViewModel;

// Runs the activity feed model against a board that holds each request until the test releases or
// fails it, so the state can be checked while an answer is still outstanding. The builders make
// rows and pages whose ids and times are their only telling values, and the harness brings the
// model to a shown first page or a waiting second one. One request runs at a time: a first-page
// load that meets it raises the request generation, which makes the running answer outdated, and
// leaves a single reload pending. The tests compare the rows shown, the request texts and the
// logged lines.
AdminActivityItem activityEntry(std::uint32_t id, std::optional<double> occurredAt)
{
    return AdminActivityItem(analyticsTestID(id), AdminActivityType::movieProgress, std::nullopt, std::nullopt,
                             std::nullopt, occurredAt ? std::optional<Date>(at(*occurredAt)) : std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

/// A feed page of entries (id, time) with `total` and no page count.
AdminActivityFeed feedPage(std::int64_t page, std::vector<std::pair<std::uint32_t, std::optional<double>>> entries,
                           std::int64_t total = 0, std::optional<std::int64_t> pageCount = std::nullopt,
                           std::string groupKey = "group")
{
    // With the defaults, a total of 0 and no page count, has-more rests on the page being full.
    // The one error group carries `groupKey`, so a test can tell which page's groups are shown.
    std::vector<AdminActivityItem> items;
    for (const auto& [id, time] : entries) {
        items.push_back(activityEntry(id, time));
    }
    return AdminActivityFeed(std::move(items), pageMetadata(page, total, pageCount, std::nullopt, 100),
                             {AdminActivityErrorGroup(groupKey, "Title", "warning", 1, std::nullopt)});
}

std::vector<std::uint32_t> listedIDs(const Model& model)
{
    std::vector<std::uint32_t> ids;
    for (const auto& item : model.items.get()) {
        // Rebuilds the number from the last two id bytes, the low one last: bytes 1 and 2 give 2 |
        // (1 << 8) = 258. Numbers above 65535 would lose their upper part.
        ids.push_back(static_cast<std::uint32_t>(item.id.data[15]) | (static_cast<std::uint32_t>(item.id.data[14]) << 8));
    }
    return ids;
}

std::string request(std::int64_t page, const std::string& types = "")
{
    // Must match the board's text for a call character by character. Only the page and the types
    // vary here; an empty selection leaves nothing after `types=`.
    return "page=" + std::to_string(page) + "|per=100|since=0|user=-|types=" + types;
}

struct ActivityHarness : AnalyticsHarness<Model> {
    ActivityHarness() { make(); }
    /// Shows a first page of one entry, of three pages.
    void showFirstPage()
    {
        // Page 1 of 3 leaves 2 as the next page, which `holdPageTwo` needs, since a request for a
        // different page number is ignored.
        start(Action::load());
        release("activity", feedPage(1, {{1, 30.0}}, 0, 3));
    }
    /// Then asks for page 2, which waits.
    void holdPageTwo()
    {
        start(Action::loadNextPage(2));
        // ASSERT needs a void function and returns only from this helper; the calling test carries
        // on after a failure here.
        ASSERT_TRUE(held("activity"));
    }
};

TEST(AdminAnalyticsActivityViewModel, FiltersChangeTheSelectionAndAskForTheirTypes)
{
    ActivityHarness h;
    h.board->answerWith("activity", feedPage(1, {{1, 10.0}}));

    // `all` stands for the empty selection, which the model already has, so neither call changes
    // anything or asks the board.
    h.send(Action::setFilter(Filter::all));
    h.send(Action::setFilters({}));
    EXPECT_EQ(h.callCount("activity"), 0u);

    // Beside another filter `all` drops out, which leaves {movies}. Giving {movies} again on the
    // next line is no change and sends nothing.
    h.send(Action::setFilters({Filter::all, Filter::movies}));
    EXPECT_EQ(h.model->selectedFilters.get(), (std::set<Filter>{Filter::movies}));
    h.send(Action::setFilters({Filter::movies}));
    h.send(Action::setFilters({Filter::errors, Filter::movies}));
    // `setFilter` replaces the whole selection instead of adding to it: {movies, errors} becomes
    // {movies}.
    h.send(Action::setFilter(Filter::movies));
    EXPECT_EQ(h.model->selectedFilters.get(), (std::set<Filter>{Filter::movies}));
    // The types are sent in the order of the set, not in the order given: episodes come first
    // here, yet the request says "movie,episode,live_tv,download".
    h.send(Action::setFilters({Filter::episodes, Filter::movies, Filter::liveTV, Filter::downloads}));
    h.send(Action::setFilters({Filter::all}));
    EXPECT_TRUE(h.model->selectedFilters->empty());
    // Eight actions give five requests: the first two and the repeated {movies} send none.
    EXPECT_EQ(h.arguments("activity"),
              (std::vector<std::string>{request(1, "movie"), request(1, "movie,error"), request(1, "movie"),
                                        request(1, "movie,episode,live_tv,download"), request(1)}));
    // The title, the id and the request's type are three spellings of one filter: "Live TV",
    // "liveTV" and "live_tv".
    EXPECT_EQ(AdminActivityFeedFilters::title(Filter::liveTV), "Live TV");
    EXPECT_EQ(AdminActivityFeedFilters::id(Filter::liveTV), "liveTV");
}

TEST(AdminAnalyticsActivityViewModel, LoadOnceRefreshAndLoadMore)
{
    ActivityHarness h;
    h.start(Action::load());
    h.release("activity", feedPage(1, {{1, 30.0}, {2, 20.0}}, 0, 3));
    EXPECT_EQ(h.model->nextPageToLoad.get(), 2);
    // A first page has arrived, so a second `load` does nothing; `refresh` is the action that asks
    // again.
    h.send(Action::load());
    EXPECT_EQ(h.callCount("activity"), 1u);

    // An outdated "Load more" is ignored; the current one appends.
    h.send(Action::loadNextPage(3));
    EXPECT_EQ(h.callCount("activity"), 1u);
    h.start(Action::loadNextPage(2));
    // The next page is cleared as soon as its request starts, so a second press finds no page
    // number to match and is ignored.
    EXPECT_EQ(h.model->nextPageToLoad.get(), std::nullopt);
    EXPECT_TRUE(h.model->isLoadingMore.get());
    h.send(Action::loadNextPage(2)); // while the request runs
    h.release("activity", feedPage(2, {{3, 25.0}, {2, 20.0}, {4, std::nullopt}, {5, 5.0}}, 0, 3, "later"));
    // The page is merged by time, repeats dropped, undated last; groups follow the last page.
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{1, 3, 2, 5, 4}));
    EXPECT_EQ(h.model->errorGroups->front().key, "later");
    EXPECT_EQ(h.model->nextPageToLoad.get(), 3);
    EXPECT_EQ(h.arguments("activity"), (std::vector<std::string>{request(1), request(2)}));

    // The page the server reports decides the next one.
    h.start(Action::loadNextPage(3));
    // Page 3 was asked for, but the answer calls itself page 7 of 9, so the next is 7 + 1 = 8.
    h.release("activity", feedPage(7, {{6, 1.0}}, 0, 9));
    EXPECT_EQ(h.model->nextPageToLoad.get(), 8);
}

TEST(AdminAnalyticsActivityViewModel, HasMoreFollowsPageCountThenTotalThenAFullPage)
{
    // A positive page count decides first: page 3 of 3 ends the feed although the total of 900
    // exceeds the 300 listed. Without one the total is compared with the rows listed: 200 of 250
    // means more, 250 of 250 does not. With neither, 100 rows received at a limit of 100 mean more
    // and 99 do not.
    const struct {
        AdminAnalyticsPageMetadata metadata;
        std::int64_t received;
        std::int64_t listed;
        bool more;
    } cases[] = {
        {pageMetadata(2, 0, 3, std::nullopt, 100), 100, 200, true},
        {pageMetadata(3, 900, 3, std::nullopt, 100), 100, 300, false},
        {pageMetadata(2, 250, std::nullopt, std::nullopt, 100), 100, 200, true},
        {pageMetadata(3, 250, 0, std::nullopt, 100), 50, 250, false},
        {pageMetadata(1, 0, std::nullopt, std::nullopt, 100), 100, 100, true},
        {pageMetadata(1, 0, std::nullopt, std::nullopt, 100), 99, 99, false},
        {pageMetadata(1, 0, 0, std::nullopt, 100), 101, 101, false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Model::computeHasMore(entry.metadata, entry.received, entry.listed), entry.more)
            << entry.metadata.page << " " << entry.received << " " << entry.listed;
    }
}

TEST(AdminAnalyticsActivityViewModel, AFilterChangeDuringPageTwoEmptiesTheFeedAndReloadsOnce)
{
    ActivityHarness h;
    h.showFirstPage();
    h.holdPageTwo();

    // The rows belong to the old selection and go at once, but the new request has to wait for
    // page 2 to end, so the count stays at 2.
    h.start(Action::setFilter(Filter::movies));
    EXPECT_TRUE(h.model->items->empty());
    EXPECT_EQ(h.callCount("activity"), 2u);

    // Page 2's answer is dropped; the pending reload asks for page 1 with the new selection.
    h.release("activity", feedPage(2, {{2, 20.0}}, 0, 3));
    ASSERT_TRUE(h.held("activity"));
    EXPECT_TRUE(h.model->items->empty());
    EXPECT_EQ(h.arguments("activity").back(), request(1, "movie"));
    h.release("activity", feedPage(1, {{9, 40.0}}, 0, 1));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{9}));
    EXPECT_EQ(h.callCount("activity"), 3u);
}

TEST(AdminAnalyticsActivityViewModel, ManyFirstPageLoadsDuringOneRequestGiveOneFollowUp)
{
    ActivityHarness h;
    h.showFirstPage();

    // This refresh is the running request; the three actions after it are folded into one pending
    // reload.
    h.start(Action::refresh());
    ASSERT_TRUE(h.held("activity"));
    h.start(Action::setFilter(Filter::movies));
    h.start(Action::setFilter(Filter::errors));
    // A plain refresh would keep the rows, but it does not take back the emptying that the filter
    // changes before it asked for.
    h.start(Action::refresh());
    EXPECT_EQ(h.callCount("activity"), 2u);
    h.release("activity", feedPage(1, {{2, 30.0}}, 0, 3));
    ASSERT_TRUE(h.held("activity"));
    EXPECT_TRUE(h.model->items->empty()); // the follow-up discards, since a filter change asked it to
    h.release("activity", feedPage(1, {{3, 30.0}}, 0, 3));
    // The follow-up reads the selection when it is sent, so it asks for "error"; the "movie"
    // selection in between never reaches the board.
    EXPECT_EQ(h.arguments("activity"), (std::vector<std::string>{request(1), request(1), request(1, "error")}));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{3}));
}

TEST(AdminAnalyticsActivityViewModel, ARefreshDuringPageOneDropsItsAnswerAndKeepsTheRows)
{
    ActivityHarness h;
    h.showFirstPage();
    h.start(Action::refresh());
    h.start(Action::refresh());
    // Row 2 belongs to the outdated answer and is never shown. No filter changed, so row 1 stays
    // until the second answer brings row 3.
    h.release("activity", feedPage(1, {{2, 30.0}}, 0, 3));
    ASSERT_TRUE(h.held("activity"));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{1}));
    h.release("activity", feedPage(1, {{3, 30.0}}, 0, 3));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{3}));
    EXPECT_EQ(h.callCount("activity"), 3u);
}

TEST(AdminAnalyticsActivityViewModel, TheGenerationWrapsAndStillDropsStaleAnswers)
{
    ActivityHarness h;
    // One below the largest value, so the load reaches the maximum and the refresh steps past it
    // to 0.
    h.model->setActivityRequestGenerationForTesting(std::numeric_limits<std::uint64_t>::max() - 1);
    h.start(Action::load()); // generation: the largest value
    EXPECT_EQ(h.model->activityRequestGeneration(), std::numeric_limits<std::uint64_t>::max());
    h.start(Action::refresh()); // wraps to 0; pending
    EXPECT_EQ(h.model->activityRequestGeneration(), 0u);
    // This answer carries the largest value while the current generation is 0. A check that took
    // the larger number as the newer one would wrongly accept it.
    h.release("activity", feedPage(1, {{1, 30.0}}, 0, 3));
    EXPECT_TRUE(h.model->items->empty());
    h.release("activity", feedPage(1, {{2, 30.0}}, 0, 3));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{2}));
}

TEST(AdminAnalyticsActivityViewModel, FailuresKeepTheRowsAndOutdatedOnesLeaveNoTrace)
{
    ActivityHarness h;
    h.showFirstPage();
    h.start(Action::loadNextPage(2));
    h.fail("activity", std::make_exception_ptr(Architecture::AppError::network("Server unreachable")));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(h.model->errorMessage.get(), "Network error: Server unreachable");
    // A failed further page does not bring its number back, so `loadNextPage(2)` has nothing to
    // match; the successful refresh below restores it.
    EXPECT_EQ(h.model->nextPageToLoad.get(), std::nullopt);
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to load admin analytics activity: Network error: "
                                                   "Server unreachable"}));

    // A failure of an outdated request: neither logged nor shown.
    h.start(Action::refresh());
    h.start(Action::refresh());
    h.fail("activity", std::make_exception_ptr(Architecture::AppError::network("Late")));
    // The text of the failed page 2 is gone as well, and the single log line is the one from that
    // earlier failure.
    EXPECT_EQ(h.model->errorMessage.get(), std::nullopt);
    EXPECT_EQ(h.lines().size(), 1u);
    // The outdated request's failure still lets the pending reload go out, and this is its answer.
    h.release("activity", feedPage(1, {{5, 30.0}}, 0, 3));
    EXPECT_EQ(listedIDs(*h.model), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(h.model->nextPageToLoad.get(), 2);

    // A failed first load: the next `load` tries again.
    ActivityHarness fresh;
    fresh.start(Action::load());
    fresh.fail("activity", std::make_exception_ptr(Architecture::AppError::network("Down")));
    fresh.start(Action::load());
    EXPECT_EQ(fresh.callCount("activity"), 2u);
}

TEST(AdminAnalyticsActivityViewModel, ARetiredModelSendsNoPendingReload)
{
    ActivityHarness h;
    h.showFirstPage();
    h.holdPageTwo();
    // Leaves a reload pending behind page 2. Without the shutdown, releasing page 2 would send it
    // as the third call.
    h.start(Action::setFilter(Filter::movies));
    h.model->shutdownActionRuntime();
    h.release("activity", feedPage(2, {{2, 20.0}}, 0, 3));
    h.quiesce();
    EXPECT_EQ(h.callCount("activity"), 2u);
    // An action submitted after the shutdown has no effect either, so the count remains 2.
    h.model->submitAction(Action::refresh());
    h.quiesce();
    EXPECT_EQ(h.callCount("activity"), 2u);
}

} // namespace Vantrel::AnalyticsActivityTests
