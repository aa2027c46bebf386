// The access-session history and one session's detail: a refresh that keeps what is shown, the
// UI-test sessions, the timeline snapshot, app runs merged by identifier, the timeline order, and
// when "Load more" asks for nothing.

#include "client/admin/analytics_models_test_world.h"

#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionDetailViewModel.h"
#include "client/presentation/admin/analytics/AdminAnalyticsUserSessionsViewModel.h"

#include "architecture/core/AppError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Vantrel::AnalyticsSessionsTests {

using namespace AnalyticsModelsTesting;
using DetailAction = AdminAnalyticsUserSessionDetailAction;
using DetailModel = AdminAnalyticsUserSessionDetailViewModel;
using HistoryAction = AdminAnalyticsUserSessionsAction;
using HistoryModel = AdminAnalyticsUserSessionsViewModel;

// The returned lookup copies the flag, so it can outlive this call, and it answers "1" to one name
// and nothing to others. Passing it in makes a model's mode depend on the test and not on the
// process that runs it.
EnvironmentLookup uiTestEnvironment(bool on)
{
    return [on](std::string_view name) -> std::optional<std::string> {
        return on && name == "VANTREL2_UI_TEST_MODE" ? std::optional<std::string>("1") : std::nullopt;
    };
}

// The row belongs to person 0xA, the same one the history test filters by, and its times of 100
// and 200 are arbitrary. Only the identifier matters to the callers here; the duration is a
// separate argument and is not derived from the two times.
AdminUserSessionActivity sessionRow(std::uint32_t id, std::int64_t duration = 60)
{
    return AdminUserSessionActivity(analyticsTestID(id), analyticsTestID(0xA), "row@example.test", std::nullopt,
                                    std::nullopt, std::nullopt, at(100), at(200), std::nullopt, duration, true,
                                    std::nullopt);
}

// The second request stays unanswered while the middle checks run, so they see the state during a
// refresh and not its result.
TEST(AdminAnalyticsUserSessionsViewModel, ARefreshKeepsTheShownRowsUntilPageOneArrives)
{
    AnalyticsHarness<HistoryModel> h;
    h.make(std::optional<UUID>(analyticsTestID(0xA)), HistoryModel::PageLoader{}, uiTestEnvironment(false));
    h.start(HistoryAction::load());
    h.release("sessions", AdminUserSessionActivityPage({sessionRow(1), sessionRow(2)}, pageMetadata(1, 2)));
    h.start(HistoryAction::refresh());
    // The refresh is still waiting here. Had it cleared the list up front, the size would be 0 and
    // the metadata empty.
    EXPECT_EQ(h.model->list.items->size(), 2u);
    EXPECT_TRUE(h.model->list.metadata->has_value());
    EXPECT_TRUE(h.model->list.isRefreshing.get());
    // The answer replaces the list instead of adding to it: rows 1 and 2 go and row 3 stands
    // alone, where a merge would give three rows.
    h.release("sessions", AdminUserSessionActivityPage({sessionRow(3)}, pageMetadata(1, 1)));
    ASSERT_EQ(h.model->list.items->size(), 1u);
    EXPECT_EQ(h.model->list.items->front().id, analyticsTestID(3));
    // The load and the refresh must send the same text, so one string is repeated twice. Both ask
    // for page 1 and both carry the person's filter.
    EXPECT_EQ(h.arguments("sessions"),
              (std::vector<std::string>(2, "page=1|per=20|user=00000000-0000-0000-0000-00000000000A")));
}

// Runs once without a person and once with person 5. Neither row is picked by that person, so both
// rounds expect the same two sessions.
TEST(AdminAnalyticsUserSessionsViewModel, TheUITestSessionsServeEveryPerson)
{
    for (const std::optional<UUID> person : {std::optional<UUID>(), std::optional<UUID>(analyticsTestID(5))}) {
        AnalyticsHarness<HistoryModel> h;
        h.make(person, HistoryModel::PageLoader{}, uiTestEnvironment(true));
        h.send(HistoryAction::load());
        // No request reaches the switchboard, which is why nothing has to be released before the
        // rows are read.
        EXPECT_EQ(h.callCount("sessions"), 0u);
        // The expected times are all offsets from the shared test time, so they hold whatever that
        // time is set to.
        const Date now = HomeTesting::homeNow();
        const std::vector<AdminUserSessionActivity> rows = h.model->list.items.get();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(AccountCoding::uuidText(rows[0].id), "00000000-0000-0000-0000-00000000C001");
        EXPECT_EQ(rows[0].userDisplayName, "Active Viewer");
        EXPECT_EQ(rows[0].deviceLabel, "UI Test iPhone");
        EXPECT_EQ(rows[0].startedAt, now - std::chrono::seconds(7200));
        EXPECT_EQ(rows[0].lastSeenAt, now - std::chrono::seconds(300));
        EXPECT_TRUE(rows[0].isActive);
        EXPECT_EQ(AccountCoding::uuidText(rows[1].userID), "00000000-0000-0000-0000-00000000A002");
        EXPECT_EQ(rows[1].deviceLabel, "UI Test Apple TV");
        EXPECT_EQ(rows[1].endedAt, now - std::chrono::seconds(86400));
        EXPECT_EQ(rows[1].endReason, "logout");
        EXPECT_EQ(rows[1].durationSeconds, 86400);
        // Started 7200 seconds ago and last seen 300 seconds ago gives 6900 seconds, which is 115
        // minutes or 1 h 55 min.
        EXPECT_EQ(HistoryModel::formattedDuration(rows[0].normalizedDurationSeconds()), "1 h 55 min");
    }
}

// Only the identifier, the opening time and the version vary, because the tests tell runs apart by
// the first, order them by the second and detect a replaced copy by the third.
AdminClientAppSessionSummary run(std::uint32_t id, double openedAt, std::optional<std::string> version = std::nullopt)
{
    return AdminClientAppSessionSummary(analyticsTestID(id), 1, std::move(version), "iOS", std::nullopt, at(openedAt),
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// The offset is in milliseconds from the event's reference, while the time is in seconds. An
// offset of 1000 at time 101 therefore points back to a reference of 100, the opening of the run
// it names.
AdminUserSessionTimelineEvent event(std::uint32_t id, std::uint32_t runID, std::int64_t offset, double occurredAt)
{
    return AdminUserSessionTimelineEvent(analyticsTestID(id), analyticsTestID(runID), 1, offset,
                                         AdminUserSessionTimelineEventKind(AdminUserSessionTimelineEventKindCase::action),
                                         "tap", std::nullopt, std::nullopt, std::nullopt, at(occurredAt),
                                         at(occurredAt), std::nullopt, std::nullopt);
}

// The page count defaults to 3, so pages 1 and 2 leave something to load unless a test passes a
// smaller count. The session has identifier 5, the one the harness asks for. The total of events
// goes into the summary alone; the page metadata carries a total of 0.
AdminUserSessionDetail detailPage(std::int64_t page, std::vector<AdminClientAppSessionSummary> runs,
                                  std::vector<AdminUserSessionTimelineEvent> events, std::optional<double> snapshot,
                                  std::optional<std::int64_t> pageCount = 3, std::int64_t totalEvents = 0)
{
    return AdminUserSessionDetail(sessionRow(0x5), std::move(runs),
                                  AdminUserSessionTimelinePage(std::move(events), pageMetadata(page, 0, pageCount, snapshot)),
                                  AdminUserSessionSummary(totalEvents, 1, 0, 0, 0, 0, std::nullopt, std::nullopt));
}

// Must match the text the switchboard repository builds, key for key and in the same order. The
// snapshot comes as text so that "-" can stand for a request without one.
std::string detailCall(std::int64_t page, const std::string& snapshot)
{
    return "id=00000000-0000-0000-0000-000000000005|page=" + std::to_string(page) + "|per=20|snapshot=" + snapshot;
}

// The model is made in the constructor, which is possible because the base with its switchboard,
// clock and loggers is complete by then. Identifier 5 must agree with detailCall and detailPage.
struct DetailHarness : AnalyticsHarness<DetailModel> {
    explicit DetailHarness(bool uiTest = false) { make(analyticsTestID(5), DetailModel::PageLoader{}, uiTestEnvironment(uiTest)); }
    std::vector<std::uint32_t> eventIDs() const
    {
        std::vector<std::uint32_t> ids;
        for (const auto& item : model->timeline.items.get()) {
            // Reads just the last byte of the identifier, so events in these tests need numbers up
            // to 255; 0x101 would read back as 1.
            ids.push_back(item.id.data[15]);
        }
        return ids;
    }
};

// The model keeps the snapshot of page 1 apart from the metadata of the latest page, and sends the
// kept one with each further page. The fractions .5 and .25 are exact in a double, so the expected
// texts have no rounding digits.
TEST(AdminAnalyticsUserSessionDetailViewModel, FurtherPagesSendTheFirstPagesSnapshot)
{
    DetailHarness h;
    h.start(DetailAction::load());
    h.release("sessionDetail", detailPage(1, {run(0xD1, 100)}, {event(1, 0xD1, 0, 100)}, 1700000000.5));
    EXPECT_EQ(h.model->timelineSnapshot(), 1700000000.5);

    // A later snapshot changes the metadata only.
    h.start(DetailAction::loadNextPage());
    // Page 2 answers with another snapshot on purpose. If the model read the snapshot back from
    // its metadata, page 3 would be requested with 1800000000.25.
    h.release("sessionDetail", detailPage(2, {}, {event(2, 0xD1, 5, 105)}, 1800000000.25));
    EXPECT_EQ(h.model->timeline.metadata.get()->snapshot, 1800000000.25);
    EXPECT_EQ(h.model->timelineSnapshot(), 1700000000.5);

    // A failed further page, retried, sends the stored snapshot again.
    h.start(DetailAction::loadNextPage());
    h.fail("sessionDetail", std::make_exception_ptr(Architecture::AppError::network("Down")));
    h.start(DetailAction::loadNextPage()); // an error is shown: nothing
    h.start(DetailAction::retryFailedPage());
    h.release("sessionDetail", detailPage(3, {}, {}, std::nullopt));

    // A refresh sends none and takes the new one; a first page without one leaves none.
    h.start(DetailAction::refresh());
    // Until this answer the kept snapshot belonged to the earlier load. The refresh replaces it,
    // although the pages in between could not.
    h.release("sessionDetail", detailPage(1, {}, {}, 1900000000.0));
    EXPECT_EQ(h.model->timelineSnapshot(), 1900000000.0);
    h.start(DetailAction::refresh());
    h.release("sessionDetail", detailPage(1, {}, {event(4, 0xD1, 0, 100)}, std::nullopt));
    EXPECT_EQ(h.model->timelineSnapshot(), std::nullopt);
    h.start(DetailAction::loadNextPage());
    // Seven calls: the load, page 2, page 3 failing, page 3 retried, two refreshes and page 2
    // again. The request made while the error was shown would have been an eighth. The last one
    // sends "-" because the newest page 1 brought no snapshot.
    EXPECT_EQ(h.arguments("sessionDetail"),
              (std::vector<std::string>{detailCall(1, "-"), detailCall(2, "1700000000.5"), detailCall(3, "1700000000.5"),
                                        detailCall(3, "1700000000.5"), detailCall(1, "-"), detailCall(1, "-"),
                                        detailCall(2, "-")}));
}

TEST(AdminAnalyticsUserSessionDetailViewModel, AppRunsMergeByIdentifierAndEventsFollowTheirRuns)
{
    DetailHarness h;
    h.start(DetailAction::load());
    // Runs A and B both open at 100 and arrive as B, A, so the expected A, B comes from sorting.
    // Run 0xF is not listed: its event at 200 with an offset of 50000 milliseconds refers back to
    // 150.
    h.release("sessionDetail",
              detailPage(1, {run(0xB, 100, "1.0"), run(0xA, 100)},
                         {event(1, 0xA, 0, 100), event(2, 0xB, 1000, 101), event(3, 0xF, 50000, 200)}, std::nullopt));
    // Equal openings by identifier text; the unlisted run's event sits by its own reference (150).
    ASSERT_EQ(h.model->appSessions->size(), 2u);
    EXPECT_EQ(h.model->appSessions->at(0).id, analyticsTestID(0xA));
    // Event 3 leads because 150 is later than 100. Events 2 and 1 share the opening 100, and the
    // later one, at 101, comes first even though its run B is listed after A.
    EXPECT_EQ(h.eventIDs(), (std::vector<std::uint32_t>{3, 2, 1}));

    // Page 2: run B again with later values, a newer run C, one repeated and one new event.
    h.start(DetailAction::loadNextPage());
    h.release("sessionDetail",
              detailPage(2, {run(0xB, 100, "2.0"), run(0xC, 300)}, {event(2, 0xB, 1000, 101), event(4, 0xC, 0, 300)},
                         std::nullopt));
    // Two runs plus two arriving, one of them known, make three. C opened at 300 and moves to the
    // front, A stays although page 2 does not mention it, and B takes the values of its later
    // copy.
    ASSERT_EQ(h.model->appSessions->size(), 3u);
    EXPECT_EQ(h.model->appSessions->at(0).id, analyticsTestID(0xC));
    EXPECT_EQ(h.model->appSessions->at(2).id, analyticsTestID(0xB));
    EXPECT_EQ(h.model->appSessions->at(2).appVersion, "2.0");
    // Event 2 came twice and is shown once; event 4 goes first with its run C.
    EXPECT_EQ(h.eventIDs(), (std::vector<std::uint32_t>{4, 3, 2, 1}));
    EXPECT_TRUE(h.model->session.get().has_value());
    EXPECT_TRUE(h.model->summary.get().has_value());

    // A refresh starts the runs afresh.
    h.start(DetailAction::refresh());
    // Runs B and C are missing from this answer and must vanish. Merging, as page 2 did, would
    // leave three runs.
    h.release("sessionDetail", detailPage(1, {run(0xA, 100)}, {event(1, 0xA, 0, 100)}, std::nullopt));
    EXPECT_EQ(h.model->appSessions->size(), 1u);
    EXPECT_EQ(h.eventIDs(), (std::vector<std::uint32_t>{1}));
}

// The call count is the proof at each step: it stays at 0, 1, 2 and 3 when a request has to be
// ignored, and rises only for the load, the next page and the retry.
TEST(AdminAnalyticsUserSessionDetailViewModel, LoadMoreAsksForNothingBeforeAPageWhileLoadingAtTheEndOrWithAnError)
{
    DetailHarness h;
    h.send(DetailAction::loadNextPage()); // before a page
    EXPECT_EQ(h.callCount("sessionDetail"), 0u);
    h.start(DetailAction::load());
    EXPECT_FALSE(h.model->canLoadMoreTimelineEvents());
    h.start(DetailAction::loadNextPage()); // while loading
    EXPECT_EQ(h.callCount("sessionDetail"), 1u);
    // Page 1 of 2 leaves a page to load even though it holds no events, so the page numbers decide
    // and not the number of items.
    h.release("sessionDetail", detailPage(1, {}, {}, std::nullopt, 2));
    EXPECT_TRUE(h.model->canLoadMoreTimelineEvents());
    h.start(DetailAction::loadNextPage());
    h.fail("sessionDetail", std::make_exception_ptr(Architecture::AppError::network("Down")));
    // The whole log is compared, so the failed page has to write exactly one line, and the ignored
    // requests before it none.
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to load admin analytics user session detail "
                                                   "id=00000000-0000-0000-0000-000000000005: Network error: Down"}));
    h.start(DetailAction::loadNextPage()); // an error is shown
    EXPECT_EQ(h.callCount("sessionDetail"), 2u);
    h.start(DetailAction::retryFailedPage());
    // Page 2 of 2 clears the error and also reaches the end, so the next refusal has the page
    // count as its reason.
    h.release("sessionDetail", detailPage(2, {}, {}, std::nullopt, 2));
    EXPECT_FALSE(h.model->canLoadMoreTimelineEvents());
    h.start(DetailAction::loadNextPage()); // at the end
    EXPECT_EQ(h.callCount("sessionDetail"), 3u);
}

// One model goes through all three actions in turn, so the refresh and the next page run over what
// the load has already shown. The counts of one run and two events would grow if either added the
// data again.
TEST(AdminAnalyticsUserSessionDetailViewModel, TheUITestSessionStandsForTheServer)
{
    DetailHarness h(true);
    for (const DetailAction action : {DetailAction::load(), DetailAction::refresh(), DetailAction::loadNextPage()}) {
        h.send(action);
        // A fixed moment, unlike the history's UI-test sessions, whose times follow the test's
        // current time.
        const Date t{std::chrono::seconds(1752854400)};
        ASSERT_TRUE(h.model->session.get().has_value());
        EXPECT_EQ(h.model->session.get()->id, analyticsTestID(5));
        EXPECT_EQ(h.model->session.get()->userDisplayName, "UI Test Viewer");
        EXPECT_EQ(h.model->session.get()->startedAt, t);
        ASSERT_EQ(h.model->appSessions->size(), 1u);
        EXPECT_EQ(AccountCoding::uuidText(h.model->appSessions->front().id), "00000000-0000-0000-0000-00000000D001");
        EXPECT_TRUE(h.model->appSessions->front().isOpen);
        ASSERT_EQ(h.model->timeline.items->size(), 2u);
        // The later of the two events, 10 seconds after the start, is in front, the same
        // newest-first order as for loaded pages.
        EXPECT_EQ(AccountCoding::uuidText(h.model->timeline.items->front().id), "00000000-0000-0000-0000-00000000E002");
        EXPECT_EQ(h.model->timeline.items->front().occurredAt, t + std::chrono::seconds(10));
        EXPECT_EQ(h.model->summary.get()->totalEvents, 2);
        EXPECT_EQ(h.model->summary.get()->lastEventAt, t + std::chrono::seconds(10));
        // Two events at 20 per page fit on one page, so page 1 is also the last and there is
        // nothing more to load.
        EXPECT_EQ(h.model->timeline.metadata.get(), AdminAnalyticsPageMetadata(1, 20, 2, 1, std::nullopt));
        EXPECT_FALSE(h.model->canLoadMoreTimelineEvents());
    }
    EXPECT_EQ(h.callCount("sessionDetail"), 0u);
}

} // namespace Vantrel::AnalyticsSessionsTests
