// The Issues page and a title's insights: the summary and the recent errors load and fail on
// their own, each page of errors is shown newest first, the selection is kept as given, the
// UI-test summary and event; a title's summary and statistics follow every arrived page.

#include "client/admin/analytics_models_test_world.h"

#include "client/presentation/admin/analytics/AdminAnalyticsErrorsViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsTitleInsightsViewModel.h"

#include "architecture/core/AppError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::AnalyticsIssuesTests {

using namespace AnalyticsModelsTesting;
using Action = AdminAnalyticsErrorsAction;
using Model = AdminAnalyticsErrorsViewModel;

// Drives the Issues page and the two title insights models through held requests, releasing or
// failing each to check what is shown. On the Issues page a load asks for the summary first and
// for the list of recent errors once the summary has ended, whichever way it ended. The harness
// can switch on the UI-test mode, in which the model fills itself without calling the board. The
// insights checks are one template run for shows and for movies, since both take their title and
// statistics from each page that arrives.
EnvironmentLookup issuesEnvironment(bool uiTest)
{
    // Captures the flag by value because the lookup outlives this call. Every other variable name
    // reads as unset, so the result does not depend on the machine's real environment.
    return [uiTest](std::string_view name) -> std::optional<std::string> {
        return uiTest && name == "VANTREL2_UI_TEST_MODE" ? std::optional<std::string>("1") : std::nullopt;
    };
}

AdminErrorEvent reported(std::uint32_t id, std::optional<double> occurredAt)
{
    return AdminErrorEvent(analyticsTestID(id), std::nullopt, "playback", std::nullopt, std::nullopt, std::nullopt,
                           occurredAt ? std::optional<Date>(at(*occurredAt)) : std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt);
}

AdminErrorEventsPage reportedPage(std::int64_t page, std::vector<AdminErrorEvent> events, std::int64_t total = 0,
                                  std::optional<std::int64_t> pageCount = 3)
{
    // The default count of 3 pages keeps a further page available after pages 1 and 2, which the
    // paging tests rely on.
    return AdminErrorEventsPage(std::move(events), pageMetadata(page, total, pageCount));
}

AdminErrorSummary summaryOf(std::int64_t total) { return AdminErrorSummary(total, {}, {}, {}, {}); }

struct IssuesHarness : AnalyticsHarness<Model> {
    // Empty loaders leave the model on the board's use cases, which is why its calls can be held
    // and counted.
    explicit IssuesHarness(bool uiTest = false) { make(Model::SummaryLoader{}, Model::RecentPageLoader{}, issuesEnvironment(uiTest)); }
    std::vector<std::uint32_t> ids() const
    {
        std::vector<std::uint32_t> result;
        for (const auto& event : model->recent.items.get()) {
            // Reads only the last id byte, so test ids have to stay at 255 or below to be told
            // apart.
            result.push_back(event.id.data[15]);
        }
        return result;
    }
};

TEST(AdminAnalyticsErrorsViewModel, LoadRunsTheSummaryThenTheListAndRepeatsOnlyWhatFailed)
{
    IssuesHarness h;
    h.start(Action::load());
    EXPECT_TRUE(h.model->isLoadingSummary.get());
    // The list is not asked for while the summary is still running.
    EXPECT_EQ(h.callCount("recentErrors"), 0u);
    h.fail("errorSummary", std::make_exception_ptr(Architecture::AppError::network("Down")));
    EXPECT_EQ(h.model->summaryErrorMessage.get(), "Network error: Down");
    // The list follows even after a failed summary.
    h.release("recentErrors", reportedPage(1, {reported(1, 10)}));
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to load admin analytics error summary: Network error: Down"}));

    // The list has arrived and the summary has not, so this load asks only for the summary. The
    // third load finds both and sends nothing, which gives 2 summary calls and 1 list call.
    h.start(Action::load());
    h.release("errorSummary", summaryOf(4));
    EXPECT_EQ(h.model->summary.get()->total, 4);
    h.send(Action::load());
    EXPECT_EQ(h.callCount("errorSummary"), 2u);
    EXPECT_EQ(h.callCount("recentErrors"), 1u);
    // The count form of the constructor: two equal entries, one for each summary request.
    EXPECT_EQ(h.arguments("errorSummary"), (std::vector<std::string>(2, "since=-|until=-|type=-|user=-")));
    EXPECT_EQ(h.arguments("recentErrors"), (std::vector<std::string>{"page=1|per=20|since=-"}));
}

TEST(AdminAnalyticsErrorsViewModel, ARefreshDuringAFurtherPageReloadsOnlyTheSummary)
{
    IssuesHarness h;
    h.start(Action::load());
    h.release("errorSummary", summaryOf(1));
    h.release("recentErrors", reportedPage(1, {reported(1, 10)}));
    // Row 1 is the last row shown, so naming it asks for page 2.
    h.start(Action::loadNextPageIfNeeded(analyticsTestID(1)));
    ASSERT_TRUE(h.held("recentErrors"));
    // The summary reloads at once, but the list is busy with page 2. Its part of the refresh is
    // ignored, not kept for later, so page 2 is still accepted afterwards.
    h.start(Action::refresh());
    h.release("errorSummary", summaryOf(2));
    EXPECT_EQ(h.callCount("recentErrors"), 2u); // the list part was dropped

    h.release("recentErrors", reportedPage(2, {reported(2, 5)}));

    // Through the queue, a refresh waits for the further page and then reloads both.
    h.model->submitAction(Action::loadNextPageIfNeeded(analyticsTestID(2)));
    h.model->submitAction(Action::refresh());
    ASSERT_TRUE(h.held("recentErrors"));
    // Still 2 summary calls: the queued refresh has not begun while page 3 is held. The releases
    // below therefore have to come in this order: page 3, the summary, page 1.
    EXPECT_EQ(h.callCount("errorSummary"), 2u);
    h.release("recentErrors", reportedPage(3, {reported(4, 1)}));
    h.release("errorSummary", summaryOf(3));
    h.release("recentErrors", reportedPage(1, {reported(3, 10)}));
    EXPECT_EQ(h.model->summary.get()->total, 3);
    // Page 1 appears twice, for the first load and the queued refresh; the refresh whose list part
    // was ignored left no entry.
    EXPECT_EQ(h.arguments("recentErrors"), (std::vector<std::string>{"page=1|per=20|since=-", "page=2|per=20|since=-",
                                                                     "page=3|per=20|since=-", "page=1|per=20|since=-"}));
    // The refreshed first page replaces the rows of all three earlier pages.
    EXPECT_EQ(h.ids(), (std::vector<std::uint32_t>{3}));
}

TEST(AdminAnalyticsErrorsViewModel, EachPageIsShownNewestFirstAndTheSelectionIsKept)
{
    IssuesHarness h;
    h.start(Action::load());
    h.release("errorSummary", summaryOf(1));
    h.release("recentErrors",
              reportedPage(1, {reported(1, 10), reported(2, std::nullopt), reported(3, 30), reported(4, 30), reported(5, 20)}));
    // Traced by time: 30 (3), 30 (4), 20 (5), 10 (1), then 2 without a time. Rows 3 and 4 are
    // equal and keep the order in which they arrived.
    EXPECT_EQ(h.ids(), (std::vector<std::uint32_t>{3, 4, 5, 1, 2}));
    // A newer event on a later page stays after the earlier pages.
    h.start(Action::loadNextPageIfNeeded(analyticsTestID(2)));
    h.release("recentErrors", reportedPage(2, {reported(6, 5), reported(7, 99)}));
    // Page 2 is sorted by itself, 99 (7) before 5 (6), and then appended. Sorting the whole list
    // would move row 7 to the top and shift rows already shown.
    EXPECT_EQ(h.ids(), (std::vector<std::uint32_t>{3, 4, 5, 1, 2, 7, 6}));

    // No page holds this id: the selection is not checked against the rows, and even a refresh
    // that empties the list leaves it. Only clearing it resets it here.
    h.send(Action::selectError(analyticsTestID(0x77)));
    EXPECT_EQ(h.model->selectedErrorID.get(), analyticsTestID(0x77));
    h.start(Action::refresh());
    h.release("errorSummary", summaryOf(1));
    h.release("recentErrors", reportedPage(1, {}));
    EXPECT_EQ(h.model->selectedErrorID.get(), analyticsTestID(0x77));
    h.send(Action::clearSelectedError());
    EXPECT_EQ(h.model->selectedErrorID.get(), std::nullopt);
}

TEST(AdminAnalyticsErrorsViewModel, TheUITestSummaryAndEvent)
{
    IssuesHarness h(true);
    h.send(Action::load());
    // In this mode neither the summary nor the list reaches the board; both are there as soon as
    // the load has been handled.
    EXPECT_EQ(h.board->calls().size(), 0u);
    // Guards the reference taken on the next line, which must not be bound through an empty
    // optional.
    ASSERT_TRUE(h.model->summary.get().has_value());
    const AdminErrorSummary& summary = *h.model->summary.get();
    EXPECT_EQ(summary.total, 1);
    EXPECT_EQ(summary.byType, (std::vector<AdminErrorBucket>{AdminErrorBucket("playback", 1)}));
    EXPECT_EQ(summary.byCode, (std::vector<AdminErrorBucket>{AdminErrorBucket("hls_unreachable", 1)}));
    EXPECT_EQ(summary.byStatusCode, (std::vector<AdminErrorBucket>{AdminErrorBucket("404", 1)}));
    EXPECT_TRUE(summary.byGroup.empty());
    ASSERT_EQ(h.model->recent.items->size(), 1u);
    const AdminErrorEvent& event = h.model->recent.items->front();
    EXPECT_EQ(AccountCoding::uuidText(event.id), "00000000-0000-0000-0000-00000000A006");
    EXPECT_EQ(event.errorID, event.id);
    EXPECT_EQ(event.errorMessage, "HLS manifest not reachable");
    EXPECT_EQ(event.statusCode, 404);
    EXPECT_EQ(event.occurredAt, HomeTesting::homeNow());
    EXPECT_EQ(event.userDisplayName, "UI Admin");
    // The single event is the whole list, so asking for more from its row sends nothing either.
    EXPECT_FALSE(h.model->recent.hasMorePages());
    h.send(Action::loadNextPageIfNeeded(event.id));
    EXPECT_EQ(h.board->calls().size(), 0u);
}

template <class InsightsModel>
struct InsightsCase {
    using Page = typename InsightsModel::Page;
    // Leaving out the title or the viewers leaves that whole part out of the page, which is how
    // the clearing case is made. The page has no rows and is number 1 of 2.
    static Page page(std::optional<std::string> title, std::optional<std::int64_t> viewers)
    {
        std::optional<typename InsightsModel::Title> item;
        if (title) {
            // The movie title takes one more argument than the show title. `if constexpr` on the
            // template parameter keeps the unsuitable call from being compiled for the other
            // model.
            if constexpr (std::is_same_v<InsightsModel, AdminAnalyticsShowDetailViewModel>) {
                item.emplace(analyticsTestID(7), title, 3, std::nullopt);
            } else {
                item.emplace(analyticsTestID(7), title, 3, std::nullopt, 120);
            }
        }
        std::optional<AdminContentAggregateStats> stats;
        if (viewers) {
            stats.emplace(viewers, 10, 300, std::nullopt);
        }
        return Page(std::move(item), std::move(stats), {}, pageMetadata(1, 0, 2));
    }
};

template <class InsightsModel>
void checkTitleAndStatsFollowEveryPage(const std::string& call, const std::string& failureLine)
{
    // The same lines run for both models, so the trace adds the call's name to a failure message.
    SCOPED_TRACE(call);
    using Case = InsightsCase<InsightsModel>;
    using ListAction = AdminAnalyticsListAction<>;
    AnalyticsHarness<InsightsModel> h;
    h.make(analyticsTestID(7));
    // A refresh before any page is a first load.
    h.start(ListAction::refresh());
    // Nothing has been shown yet, so the list reports loading and not refreshing, although the
    // action was a refresh.
    EXPECT_TRUE(h.model->list.isLoading.get());
    EXPECT_FALSE(h.model->list.isRefreshing.get());
    h.release(call, Case::page("Dune", 4));
    EXPECT_EQ(h.model->title.get()->title, "Dune");
    EXPECT_EQ(h.model->stats.get()->viewerCount, 4);

    // A refresh keeps both until its answer; a failed one keeps them and remembers (1, reset).
    h.start(ListAction::refresh());
    EXPECT_TRUE(h.model->list.isRefreshing.get());
    h.fail(call, std::make_exception_ptr(Architecture::AppError::network("Down")));
    EXPECT_EQ(h.model->title.get()->title, "Dune");
    EXPECT_EQ(h.model->list.failedRequest(), (typename decltype(h.model->list)::FailedRequest{1, true}));
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR " + failureLine + "Network error: Down"}));

    // Another page with other figures replaces them; a page without them clears them.
    h.start(ListAction::retryFailedRequest());
    // The retry repeats the remembered request, page 1 with a reset, and its answer replaces both
    // the title and the statistics.
    h.release(call, Case::page("Dune Part Two", 9));
    EXPECT_EQ(h.model->title.get()->title, "Dune Part Two");
    EXPECT_EQ(h.model->stats.get()->viewerCount, 9);
    h.start(ListAction::refresh());
    // An answer without the two parts is taken as the new state: the old title and figures do not
    // stay, unlike after a failure.
    h.release(call, Case::page(std::nullopt, std::nullopt));
    EXPECT_EQ(h.model->title.get(), std::nullopt);
    EXPECT_EQ(h.model->stats.get(), std::nullopt);
    // Four requests, all for page 1: the first load, the failed refresh, its retry and the last
    // refresh.
    EXPECT_EQ(h.arguments(call), (std::vector<std::string>(4, "id=00000000-0000-0000-0000-000000000007|page=1|per=20")));
    // Four starts and one failure make 5.
    EXPECT_EQ(h.useCaseLogger->lines().size(), 5u); // its own start and failure lines
}

TEST(AdminAnalyticsTitleInsightsViewModel, TitleAndStatsFollowEveryArrivedPage)
{
    // Each run makes its own harness, so calls and log lines of the show model do not count
    // towards the movie model.
    checkTitleAndStatsFollowEveryPage<AdminAnalyticsShowDetailViewModel>("showEpisodes",
                                                                          "Failed to load admin analytics show detail: ");
    checkTitleAndStatsFollowEveryPage<AdminAnalyticsMovieDetailViewModel>("movieDetail",
                                                                           "Failed to load admin analytics movie detail: ");
}

} // namespace Vantrel::AnalyticsIssuesTests
