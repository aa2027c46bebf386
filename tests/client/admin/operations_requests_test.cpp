/*
 * Drives the admin request list through actions and checks what it asks the server, which rows,
 * messages and log lines result, and when it polls. The harness holds the model, a switchboard
 * that records calls and answers them, and a clock moved by hand. A test first scripts the answer
 * to fetchRequests and then sends an action. Where two loads must overlap, it holds the call
 * instead, starts actions without waiting for them and settles the held calls itself. A script
 * stays in force until another answer or a hold replaces it, so the order of these steps decides
 * which reply a load sees.
 */
#include "client/admin/operations_test_world.h"

#include "client/presentation/admin/operations/AdminRequestsViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::OperationsTesting {
namespace {

using RequestsAction = AdminRequestsAction;
using AdminTesting::seconds;
using Status = MediaRequestStatus;

// Without a created value the request carries no date at all, which the display order puts last.
// The default status, available, gives the model no reason to poll.
MediaRequestSummary adminRequest(std::int64_t tmdbID, Status status = Status::available,
                                 std::optional<double> created = std::nullopt)
{
    MediaRequestSummary request;
    request.mediaType = MediaRequestMediaType::movie;
    request.tmdbID = tmdbID;
    request.title = "Title " + std::to_string(tmdbID);
    request.status = status;
    if (created) {
        request.createdAt = seconds(*created);
    }
    return request;
}

// The ids run from first to first + count - 1, and each id doubles as its creation time in
// seconds: adminRequests(21, 20) yields ids 21 to 40. Tests rely on this to work out display
// positions from ids.
std::vector<MediaRequestSummary> adminRequests(std::int64_t first, std::int64_t count, Status status = Status::available)
{
    std::vector<MediaRequestSummary> list;
    for (std::int64_t id = first; id < first + count; ++id) {
        // Older ids first in time, so the display order is the newest (largest id) first.
        list.push_back(adminRequest(id, status, static_cast<double>(id)));
    }
    return list;
}

// Reports a page size of 20 and no page count, so the model has to judge from the total whether
// more pages follow, or from how full the page is when the total is 0.
AdminRequestsPage requestsPage(std::vector<MediaRequestSummary> items, std::int64_t page, std::int64_t total)
{
    return AdminRequestsPage{std::move(items), AdminAnalyticsPageMetadata(page, 20, total, std::nullopt, std::nullopt)};
}

std::vector<std::int64_t> tmdbIDsOf(const std::vector<MediaRequestSummary>& requests)
{
    std::vector<std::int64_t> ids;
    for (const MediaRequestSummary& request : requests) {
        ids.push_back(request.tmdbID);
    }
    return ids;
}

// Takes the first "page=" and lets stoll stop at the space after the digits, so it reads both a
// bare argument string and a recorded call that begins with the method name: "fetchRequests page=2
// per=20" gives 2.
std::int64_t pageAskedFor(const std::string& arguments) { return std::stoll(arguments.substr(arguments.find("page=") + 5)); }

struct RequestsTest : ::testing::Test {
    OperationsHarness<AdminRequestsViewModel> h;
    // Shared with the source handed to the model, which reads the value at each draw, so a test
    // can change the jitter while a model is running. At 0.5 the waits keep their nominal length.
    std::shared_ptr<double> jitter = std::make_shared<double>(0.5);
    RequestsTest() { make(false); }

    void make(bool uiTestMode)
    {
        // The old model is given up before its successor is built. Both read the same jitter cell,
        // because the source captures the pointer and not the number.
        h.model.reset();
        h.make(std::optional<std::string>("en-US"), uiTestMode,
               AdminRequestsViewModel::JitterSource([unit = jitter] { return *unit; }));
    }
    /// Answers page n with `pages[n - 1]`, reporting the total of all pages.
    void answerPages(std::vector<std::vector<MediaRequestSummary>> pages)
    {
        // The pages are captured by value, so a later change to the caller's vector has no effect
        // until answerPages is called again. The polling test depends on this when it renames a
        // row.
        h.board->answer("fetchRequests", [pages](const std::string& arguments) -> Switchboard::Reply {
            std::int64_t total = 0;
            for (const auto& page : pages) {
                total += static_cast<std::int64_t>(page.size());
            }
            const std::int64_t page = pageAskedFor(arguments);
            // Pages are numbered from 1, hence the index page - 1. A number outside the range gets
            // an empty list with the unchanged total rather than an error.
            std::vector<MediaRequestSummary> items =
                page >= 1 && page <= static_cast<std::int64_t>(pages.size()) ? pages[page - 1]
                                                                               : std::vector<MediaRequestSummary>{};
            return Switchboard::Reply(std::any(requestsPage(std::move(items), page, total)));
        });
    }
    std::vector<std::string> askedPages() const
    {
        // Reads the whole call record, so pages asked for under an earlier script of the same test
        // are part of the result.
        std::vector<std::string> pages;
        for (const std::string& call : h.board->calls("fetchRequests")) {
            pages.push_back(std::to_string(pageAskedFor(call)));
        }
        return pages;
    }
    /// Seconds of clock time until the next page request, moving the clock a second at a time.
    int secondsUntilNextPass()
    {
        // The count is taken at entry, so calls that follow one another directly each measure from
        // the previous pass. The limit of 90 lies above the longest wait of 60 seconds, and -1
        // means that no pass came. Waits come out rounded up to whole seconds: 8.5 is reported as
        // 9.
        const std::size_t before = h.callCount("fetchRequests");
        for (int elapsed = 1; elapsed <= 90; ++elapsed) {
            h.advance(std::chrono::seconds(1));
            if (h.callCount("fetchRequests") > before) {
                return elapsed;
            }
        }
        return -1;
    }
};

TEST(AdminRequestsRules, HasMoreOrderAndRowTexts)
{
    using M = AdminRequestsViewModel;
    const auto metadata = [](std::int64_t page, std::int64_t total, std::optional<std::int64_t> count = std::nullopt) {
        return AdminAnalyticsPageMetadata(page, 20, total, count, std::nullopt);
    };
    // With a total of 0 the size of the last page decides: 20 of 20 suggests another page, 19 does
    // not. With a known total the loaded count decides: 40 of 45 leaves more, 45 of 45 does not. A
    // page count overrides both, so page 1 of 2 has more even with all 45 rows loaded.
    EXPECT_TRUE(M::computeHasMore(metadata(1, 0), 20, 20));
    EXPECT_FALSE(M::computeHasMore(metadata(1, 0), 19, 19));
    EXPECT_TRUE(M::computeHasMore(metadata(2, 45), 20, 40));
    EXPECT_FALSE(M::computeHasMore(metadata(3, 45), 5, 45));
    EXPECT_TRUE(M::computeHasMore(metadata(1, 45, 2), 0, 45)) << "a page count decides first";

    // 10:00 before 09:00; a requester's 11:00 before both; undated last; ties keep their order.
    MediaRequestSummary nine = adminRequest(1, Status::pending, 9 * 3600);
    MediaRequestSummary ten = adminRequest(2, Status::pending, 10 * 3600);
    MediaRequestSummary byRequester = adminRequest(3);
    byRequester.requesters = {MediaRequestRequester{AdminTesting::idOf(1), "A", "a@example.com", seconds(11 * 3600)}};
    // This early date would put the request near the end. It comes first only because the
    // requester's 11:00 takes precedence.
    byRequester.requestedAt = seconds(1);
    MediaRequestSummary undated = adminRequest(4);
    // It has no creation date, so requestedAt ranks it at 9:00. That ties with request 1, which
    // stays ahead because nine precedes ownDate in the input.
    MediaRequestSummary ownDate = adminRequest(5);
    ownDate.requestedAt = seconds(9 * 3600);
    MediaRequestSummary tieA = adminRequest(6, Status::pending, 8 * 3600);
    MediaRequestSummary tieB = adminRequest(7, Status::pending, 8 * 3600);
    EXPECT_EQ(tmdbIDsOf(M::requestsOrderedLatestFirst({undated, nine, tieA, ten, ownDate, byRequester, tieB})),
              (std::vector<std::int64_t>{3, 2, 1, 5, 6, 7, 4}));

    MediaRequestSummary named = adminRequest(8);
    // The first requester has a blank name and falls back to the trimmed address, the second shows
    // the trimmed name, and the third has neither and is left out.
    named.requesters = {MediaRequestRequester{AdminTesting::idOf(1), "  ", " mail@example.com ", std::nullopt},
                        MediaRequestRequester{AdminTesting::idOf(2), " Ada ", "ada@example.com", std::nullopt},
                        MediaRequestRequester{AdminTesting::idOf(3), std::nullopt, "  ", std::nullopt}};
    EXPECT_EQ(M::requestersText(named), "Requested by mail@example.com, Ada");
    // With no requesters listed, the bare count supplies the text; with neither there is no text
    // at all.
    MediaRequestSummary counted = adminRequest(9);
    counted.requesterCount = 3;
    EXPECT_EQ(M::requestersText(counted), "Requested by 3 users");
    EXPECT_EQ(M::requestersText(adminRequest(10)), std::nullopt);
    MediaRequestSummary show = adminRequest(11);
    show.mediaType = MediaRequestMediaType::show;
    EXPECT_EQ(M::mediaTypeText(show), "Show");
    EXPECT_EQ(M::mediaTypeText(adminRequest(12)), "Movie");
}

TEST_F(RequestsTest, PagesLoadAheadMergeByIdentityAndTheFirstLoadHappensOnce)
{
    // Page 2 brings ids 2 to 20 plus a second copy of id 40, so 40 fetched rows merge into 39,
    // while the reported total is 20 + 20 + 3 = 43.
    std::vector<MediaRequestSummary> second = adminRequests(1, 20);
    MediaRequestSummary repeated = adminRequest(40, Status::failed, 40);  // same identity as a page-1 row
    second[0] = repeated;
    answerPages({adminRequests(21, 20), second, adminRequests(100, 3)});
    h.send(RequestsAction::load());
    EXPECT_EQ(h.board->calls("fetchRequests"),
              std::vector<std::string>{"fetchRequests page=1 per=20 locale=en-US statuses=- mediaTypes=- query=-"});
    // Only a load that succeeded blocks the next one; after a failed first load the same action
    // asks again.
    h.send(RequestsAction::load());
    EXPECT_EQ(h.callCount("fetchRequests"), 1u);
    ASSERT_EQ(h.model->requests->size(), 20u);

    const auto& rows = *h.model->requests;
    // Indexes start at 0, so row 14 is the sixth from the end and row 15 the fifth. In a list of
    // 20 the next page is requested once the row shown is among the last five.
    h.send(RequestsAction::loadNextPageIfNeeded(rows[14].id()));
    h.send(RequestsAction::loadNextPageIfNeeded("movie-999999"));
    EXPECT_EQ(h.callCount("fetchRequests"), 1u) << "row 14 of 20 and an unlisted id load nothing";
    h.send(RequestsAction::loadNextPageIfNeeded((*h.model->requests)[15].id()));
    EXPECT_EQ(askedPages(), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(h.model->requests->size(), 39u);
    // The copy from page 2 differs only in its status, failed, which reveals which of the two
    // survived the merge.
    const auto listed = std::find_if(h.model->requests->begin(), h.model->requests->end(),
                                     [](const MediaRequestSummary& r) { return r.tmdbID == 40; });
    EXPECT_EQ(listed->status, Status::available) << "the first occurrence stays";
    EXPECT_TRUE(h.model->hasMorePages()) << "39 of 43 loaded";
    EXPECT_EQ(h.model->currentPage(), 2);
    EXPECT_EQ(h.model->requests->front().tmdbID, 40) << "rows of a later page sort in by date";
}

TEST_F(RequestsTest, FiltersTrimTheQueryLeaveOutUnknownSelectionsAndEmptyTheList)
{
    answerPages({adminRequests(1, 2)});
    h.send(RequestsAction::load());
    // The single-value form passes unknown on to the server, while the list form below drops it. A
    // query of blanks is trimmed to nothing and appears as "-" in the call.
    h.send(RequestsAction::applyFilters("   ", Status::unknown, MediaRequestMediaType::show));
    EXPECT_EQ(*h.model->query, "");
    h.send(RequestsAction::applyFilterSelections("  dune ", {Status::unknown}, {}));
    // The statuses are given as failed, pending but sent as pending,failed: the order of the
    // selection does not carry over into the call.
    h.send(RequestsAction::applyFilterSelections("", {Status::unknown, Status::failed, Status::pending},
                                                 {MediaRequestMediaType::movie}));
    const auto calls = h.board->calls("fetchRequests");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], "fetchRequests page=1 per=20 locale=en-US statuses=unknown mediaTypes=show query=-");
    EXPECT_EQ(calls[2], "fetchRequests page=1 per=20 locale=en-US statuses=- mediaTypes=- query=dune");
    EXPECT_EQ(calls[3], "fetchRequests page=1 per=20 locale=en-US statuses=pending,failed mediaTypes=movie query=-");

    // A filter change while a load runs: the older answer leaves no trace.
    h.board->hold("fetchRequests");
    auto older = h.start(RequestsAction::refresh());
    ASSERT_TRUE(h.held("fetchRequests"));
    auto newer = h.start(RequestsAction::applyFilters("x", std::nullopt, std::nullopt));
    ASSERT_TRUE(h.held("fetchRequests", 2));
    EXPECT_TRUE(h.model->requests->empty());
    // The oldest held call is settled first, so this error belongs to the refresh that the filter
    // change has replaced. If the model accepted it, a message would appear and the loading flag
    // would fall while the new request is still open.
    h.fail("fetchRequests", offline());
    EXPECT_FALSE(h.model->errorMessage->has_value());
    EXPECT_TRUE(*h.model->isLoadingInitial) << "the new load still owns the flag";
    h.release("fetchRequests", requestsPage(adminRequests(7, 1), 1, 1));
    EXPECT_EQ(tmdbIDsOf(*h.model->requests), std::vector<std::int64_t>{7});
    EXPECT_FALSE(*h.model->isLoadingInitial);
}

TEST_F(RequestsTest, FailuresOfTheFirstPageANextPageAndACancellationGoWhereTheyBelong)
{
    h.board->answerWithError("fetchRequests", refused());
    h.send(RequestsAction::load());
    EXPECT_EQ(*h.model->errorMessage, "Network error: Admin access required");
    EXPECT_TRUE(h.model->requests->empty());
    EXPECT_FALSE(h.model->hasLoadedOnce());
    EXPECT_FALSE(h.model->canLoadMore());

    answerPages({adminRequests(1, 20), adminRequests(21, 20)});
    h.send(RequestsAction::load());
    EXPECT_FALSE(h.model->errorMessage->has_value());
    EXPECT_TRUE(h.model->canLoadMore());
    // The failure of a further page goes to pageErrorMessage and leaves the 20 rows in place.
    // canLoadMore turns false although 20 of the 40 requests are still to come; retryPage asks for
    // that same page again.
    h.board->answerWithError("fetchRequests", offline());
    h.send(RequestsAction::loadNextPageIfNeeded(h.model->requests->back().id()));
    EXPECT_EQ(*h.model->pageErrorMessage, "offline");
    EXPECT_FALSE(h.model->errorMessage->has_value());
    EXPECT_EQ(h.model->requests->size(), 20u);
    EXPECT_FALSE(h.model->canLoadMore());

    h.board->hold("fetchRequests");
    auto retry = h.start(RequestsAction::retryPage());
    ASSERT_TRUE(h.held("fetchRequests"));
    EXPECT_FALSE(h.model->pageErrorMessage->has_value()) << "cleared when the retry starts";
    EXPECT_EQ(h.board->heldArguments("fetchRequests").front().substr(0, 6), "page=2");
    // The load's own task is cancelled: its request ends, converted by the use case.
    retry.cancel();
    // The cancellation takes effect asynchronously, so this waits until the request has left the
    // board and the flag has fallen. A check made earlier could pass simply because the failure
    // path had not run yet.
    ASSERT_TRUE(h.until([&] { return h.board->heldCount("fetchRequests") == 0 && !*h.model->isLoadingMore; }));
    EXPECT_FALSE(h.model->pageErrorMessage->has_value()) << "a cancelled load changes no text";
    EXPECT_EQ(h.lines(), (std::vector<std::string>{"ERROR Failed to fetch admin requests: Network error: Admin access required",
                                                   "ERROR Failed to fetch admin requests: offline",
                                                   "INFO Admin requests load cancelled"}));
}

TEST_F(RequestsTest, TheReportedPageIsBoundedByThePageAskedFor)
{
    // None of these numbers matches the page asked for. The first is the largest 64-bit value, to
    // which 1 cannot be added without overflow, and believing 100000 would make a refresh pass
    // read that many pages.
    for (const std::int64_t reported : {std::int64_t{9223372036854775807}, std::int64_t{100000}, std::int64_t{-4}}) {
        // A full page with a total of 0 looks as if more follows, so nothing in the totals keeps
        // the model from asking further.
        h.board->answer("fetchRequests", [reported](const std::string&) -> Switchboard::Reply {
            return Switchboard::Reply(std::any(requestsPage(adminRequests(1, 20), reported, 0)));
        });
        h.send(RequestsAction::refresh());
        EXPECT_LE(h.model->currentPage(), 1) << reported;
        h.send(RequestsAction::retryPage());
        h.send(RequestsAction::refreshVisible());
        EXPECT_LE(h.model->currentPage(), 2) << reported;
    }
    for (const std::string& page : askedPages()) {
        EXPECT_LE(std::stoll(page), 2) << "no page beyond those loaded is ever asked for";
    }
    // Leaves room for five calls in each of the three rounds. The refresh reads one page, the
    // retry at most one, and the pass at most the two loaded by then, which makes four.
    EXPECT_LE(h.callCount("fetchRequests"), 15u);
}

TEST_F(RequestsTest, ARefreshPassRereadsTheLoadedPagesAndAFailedPageKeepsTheList)
{
    answerPages({adminRequests(1, 20), adminRequests(21, 20), adminRequests(41, 5)});
    h.send(RequestsAction::load());
    h.send(RequestsAction::loadNextPageIfNeeded(h.model->requests->back().id()));
    h.send(RequestsAction::loadNextPageIfNeeded(h.model->requests->back().id()));
    ASSERT_EQ(h.model->currentPage(), 3);
    ASSERT_EQ(h.model->requests->size(), 45u);

    // The server now holds fewer requests: the pass replaces the list whole.
    answerPages({adminRequests(1, 20), adminRequests(21, 20), adminRequests(41, 2)});
    // The pass reads as many pages as are loaded, three here, and its 20 + 20 + 2 rows take the
    // place of the former 45. Merging them in would have left ids 43 to 45 behind.
    h.send(RequestsAction::refreshVisible());
    EXPECT_EQ(askedPages(), (std::vector<std::string>{"1", "2", "3", "1", "2", "3"}));
    EXPECT_EQ(h.model->requests->size(), 42u);
    // This has to be a copy: a reference would follow the list and make the comparison below true
    // in any case.
    const auto before = *h.model->requests;

    // Page 1 succeeds and page 2 fails, so the pass breaks off half way. The 20 rows it has read
    // by then must not replace the 42 on display.
    h.board->answer("fetchRequests", [](const std::string& arguments) -> Switchboard::Reply {
        if (pageAskedFor(arguments) == 2) {
            return Switchboard::Reply(offline());
        }
        return Switchboard::Reply(std::any(requestsPage(adminRequests(1, 20), 1, 45)));
    });
    h.send(RequestsAction::refreshVisible());
    EXPECT_EQ(*h.model->requests, before);
    EXPECT_EQ(*h.model->errorMessage, "offline");
    EXPECT_FALSE(h.model->pageErrorMessage->has_value()) << "a pass never touches the page error";
    EXPECT_EQ(h.lines().back(), "ERROR Failed polling admin requests: offline");
    answerPages({adminRequests(1, 20), adminRequests(21, 20), adminRequests(41, 2)});
    h.send(RequestsAction::refreshVisible());
    EXPECT_FALSE(h.model->errorMessage->has_value()) << "the next success clears it";
}

TEST_F(RequestsTest, ARefreshThatKeepsTheLengthTellsObserversOnlyThePositionsThatChanged)
{
    using Positions = std::vector<std::size_t>;
    struct Case {
        const char* name;
        std::vector<std::vector<MediaRequestSummary>> pages; // as the pass reads them
        std::optional<std::optional<Positions>> heard;       // none: not told; a none inside: the whole list
    };
    // The display runs from the newest to the oldest, so with ids 1 to 25 a row's position is 25 -
    // id. Index 2 holds id 3, which gives position 22.
    std::vector<MediaRequestSummary> retitled = adminRequests(1, 20);
    retitled[2].title = "Retitled";
    // Ids 2 to 20 and 26: id 1 leaves and 26 arrives, so the length stays 25, but position p now
    // shows id 26 - p where it had 25 - p.
    std::vector<MediaRequestSummary> replaced = adminRequests(2, 19);
    replaced.push_back(adminRequest(26, Status::available, 26));
    // The newest request comes first and every other moves one down: each position changed.
    Positions everyPosition;
    for (std::size_t i = 0; i < 25; ++i) {
        everyPosition.push_back(i);
    }
    // The wrapping matters. A bare std::nullopt leaves the outer optional empty and means no
    // notification, while std::optional<Positions>(std::nullopt) fills it with an empty inner one
    // and means a notification about the whole list.
    const std::vector<Case> cases{
        {"one request changed", {retitled, adminRequests(21, 5)}, std::optional<Positions>(Positions{22})},
        {"nothing changed", {adminRequests(1, 20), adminRequests(21, 5)}, std::nullopt},
        {"one request for another", {replaced, adminRequests(21, 5)}, std::optional<Positions>(everyPosition)},
        {"one request fewer", {adminRequests(1, 20), adminRequests(21, 4)}, std::optional<Positions>(std::nullopt)},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh model, because its expected positions are relative to the same
        // 25 loaded rows.
        make(false);
        answerPages({adminRequests(1, 20), adminRequests(21, 5)});
        h.send(RequestsAction::load());
        h.send(RequestsAction::loadNextPageIfNeeded(h.model->requests->back().id()));
        ASSERT_EQ(h.model->requests->size(), 25u) << c.name;
        // Observing begins after both pages are loaded, so only the pass is heard. Registering
        // must not call back by itself, or the unchanged case would find an entry here.
        std::vector<std::optional<Positions>> heard;
        const auto watch = h.model->requests.observe([&](const auto&) {
            // The positions are read during the notification and copied out; a null pointer stands
            // for a change of the whole list.
            const Positions* positions = h.model->requests.replacedAt();
            heard.push_back(positions ? std::optional(*positions) : std::nullopt);
        });
        answerPages(c.pages);
        h.send(RequestsAction::refreshVisible());
        std::vector<MediaRequestSummary> expected = c.pages[0];
        expected.insert(expected.end(), c.pages[1].begin(), c.pages[1].end());
        EXPECT_EQ(*h.model->requests, AdminRequestsViewModel::requestsOrderedLatestFirst(expected)) << c.name;
        ASSERT_EQ(heard.size(), c.heard ? 1u : 0u) << c.name;
        if (c.heard) {
            EXPECT_EQ(heard[0], *c.heard) << c.name;
        }
    }
}

TEST_F(RequestsTest, AFilterChangeStopsARunningPassAndAPassAfterAFailedFirstLoadReadsPageOne)
{
    h.board->answerWithError("fetchRequests", offline());
    h.send(RequestsAction::load());
    answerPages({adminRequests(1, 3)});
    // With no page loaded, the pass still reads page 1. It fills the list but does not count as
    // the first load, so hasLoadedOnce stays false.
    h.send(RequestsAction::refreshVisible());
    EXPECT_EQ(askedPages(), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(h.model->requests->size(), 3u);
    EXPECT_FALSE(h.model->hasLoadedOnce());

    answerPages({adminRequests(1, 20), adminRequests(21, 20)});
    h.send(RequestsAction::refresh());
    h.send(RequestsAction::loadNextPageIfNeeded(h.model->requests->back().id()));
    ASSERT_EQ(h.model->currentPage(), 2);
    h.board->hold("fetchRequests");
    auto pass = h.start(RequestsAction::refreshVisible());
    ASSERT_TRUE(h.held("fetchRequests"));
    auto filters = h.start(RequestsAction::applyFilters("q", std::nullopt, std::nullopt));
    ASSERT_TRUE(h.held("fetchRequests", 2));
    // The reply reports 40 requests and two pages were loaded, so a pass still running would now
    // ask for page 2. The one call left on the board is the filter's, and the final list of just
    // id 500 shows that nothing of the pass was kept.
    h.release("fetchRequests", requestsPage(adminRequests(1, 20), 1, 40));  // the pass's page 1
    EXPECT_EQ(h.board->heldCount("fetchRequests"), 1u) << "the pass asks for no further page";
    h.release("fetchRequests", requestsPage(adminRequests(500, 1), 1, 1));
    EXPECT_EQ(tmdbIDsOf(*h.model->requests), std::vector<std::int64_t>{500});
}

TEST_F(RequestsTest, PollingWaitsFiveSecondsThenDoublesWhileNothingChangesAndStopsOnceAllAreAvailable)
{
    std::vector<MediaRequestSummary> downloading = adminRequests(1, 2, Status::downloading);
    answerPages({downloading});
    h.send(RequestsAction::load());
    EXPECT_FALSE(h.model->isPolling()) << "a hidden page never polls";
    h.send(RequestsAction::appear());
    ASSERT_TRUE(h.model->isPolling());
    // The wait doubles after each pass that finds no change: 5, 10, 20, 40, and then 60 where 80
    // would be due, because 60 is the upper limit.
    EXPECT_EQ(secondsUntilNextPass(), 5);
    EXPECT_EQ(secondsUntilNextPass(), 10);
    EXPECT_EQ(secondsUntilNextPass(), 20);
    EXPECT_EQ(secondsUntilNextPass(), 40);
    EXPECT_EQ(secondsUntilNextPass(), 60);
    // Each wait draws its jitter when it begins: the one running now was drawn at 0.5.
    *jitter = 0.0;
    EXPECT_EQ(secondsUntilNextPass(), 60);
    // A draw of 0.0 takes 15 percent off the wait: 60 * 0.85 = 51.
    EXPECT_EQ(secondsUntilNextPass(), 51);

    // A change brings the wait back to 5 s.
    downloading[0].title = "Renamed";
    answerPages({downloading});
    // The wait in progress was fixed before the rename was known, so it still lasts 51 seconds.
    // The pass that ends it finds the change and goes back to the shortest wait. 15 percent off 5
    // would be 4.25, which the one-second steps also report as 5.
    EXPECT_EQ(secondsUntilNextPass(), 51);
    EXPECT_EQ(secondsUntilNextPass(), 5);

    // Two appears in a row start no second run and keep the schedule.
    const std::int64_t unchanged = h.model->pollingSchedule().unchangedPollCount();
    h.send(RequestsAction::appear());
    EXPECT_EQ(h.model->pollingSchedule().unchangedPollCount(), unchanged);

    // The last request being acquired becomes available: the run ends at its next check.
    answerPages({adminRequests(1, 2, Status::available)});
    EXPECT_GT(secondsUntilNextPass(), 0);
    EXPECT_TRUE(h.until([&] { return !h.model->isPolling(); }));
    const std::size_t calls = h.callCount("fetchRequests");
    // 120 seconds is twice the longest wait, so a run that was still alive would have sent a
    // request by then.
    h.advance(std::chrono::seconds(120));
    EXPECT_EQ(h.callCount("fetchRequests"), calls);

    // Hidden: no run, whatever is due.
    answerPages({adminRequests(1, 2, Status::downloading)});
    // The page is still shown, so a refresh that brings back downloading requests starts polling
    // again. The one additional call counted at the end is this refresh.
    h.send(RequestsAction::refresh());
    EXPECT_TRUE(h.model->isPolling());
    h.send(RequestsAction::disappear());
    EXPECT_FALSE(h.model->isPolling());
    h.advance(std::chrono::seconds(120));
    EXPECT_EQ(h.callCount("fetchRequests"), calls + 1);
}

TEST_F(RequestsTest, APollingRunHoldsTheModelOnlyForAPassAndItsReleaseCancelsTheRun)
{
    answerPages({adminRequests(1, 2, Status::downloading)});
    h.send(RequestsAction::load());
    h.send(RequestsAction::appear());
    ASSERT_TRUE(h.model->isPolling());
    // One sleeper on the clock means that the run has reached its wait. Releasing the model
    // earlier could fall into a pass, during which the run does hold it.
    ASSERT_TRUE(h.until([&] { return h.clock->sleeperCount() == 1; }));
    std::weak_ptr<AdminRequestsViewModel> weak = h.model;
    h.model.reset();
    // Lets work that is still under way finish, so that a short-lived reference does not keep the
    // weak pointer valid.
    h.quiesce();
    EXPECT_TRUE(weak.expired()) << "a sleeping run keeps no model alive";
    EXPECT_TRUE(h.until([&] { return h.clock->sleeperCount() == 0; })) << "the release cancels the run";
}

TEST_F(RequestsTest, UITestModeServesTwoBuiltInRequestsWithoutTheServerAndNeverPolls)
{
    make(true);
    h.send(RequestsAction::appear());
    h.send(RequestsAction::load());
    // No answer has been scripted up to here; the empty call record shows that the rows come from
    // the model itself.
    EXPECT_TRUE(h.board->calls().empty());
    const std::vector<MediaRequestSummary>& rows = *h.model->requests;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows, AdminRequestsViewModel::uiTestRequests());
    const MediaRequestSummary& movie = rows[0];
    const MediaRequestSummary& show = rows[1];
    EXPECT_EQ(movie.requestID, AccountCoding::parseUUID("00000000-0000-0000-0000-00000000C001"));
    EXPECT_EQ(movie.tmdbID, 417688);
    EXPECT_EQ(movie.createdAt, seconds(1762649000));
    EXPECT_EQ(movie.acquisition->stage, AcquisitionStage::packaging);
    EXPECT_EQ(movie.acquisition->progress, 0.58);
    EXPECT_EQ(movie.acquisition->audio, (MediaRequestAcquisitionProgress::Track{2, 1}));
    EXPECT_TRUE(movie.requestedByCurrentUser);
    EXPECT_EQ(show.requestID, AccountCoding::parseUUID("00000000-0000-0000-0000-00000000C002"));
    EXPECT_EQ(show.tmdbID, 1399);
    EXPECT_EQ(show.status, Status::available);
    EXPECT_EQ(show.linkedTorrentDownloadStatus, MediaRequestTorrentStatus::completed);
    EXPECT_FALSE(show.requestedAt.has_value());
    EXPECT_EQ(AdminRequestsViewModel::requestersText(movie), "Requested by UI Admin, Mara, jonas@example.com");
    EXPECT_EQ(AdminRequestsViewModel::requestersText(show), "Requested by Ines");
    // The movie on its own would call for polling, so it is the mode and not the data that keeps
    // isPolling false.
    EXPECT_TRUE(movie.requiresAcquisitionPolling());
    EXPECT_FALSE(h.model->isPolling());
    EXPECT_FALSE(h.model->hasMorePages());
    EXPECT_EQ(h.model->metadata->value(), AdminAnalyticsPageMetadata(1, 20, 2, 1, std::nullopt));

    h.send(RequestsAction::applyFilters("x", Status::failed, std::nullopt));
    EXPECT_EQ(h.model->requests->size(), 2u) << "filters are ignored";
    EXPECT_TRUE(h.board->calls().empty());
    h.advance(std::chrono::seconds(120));
    EXPECT_TRUE(h.board->calls().empty());

    // Unlike the actions above, refreshVisible reaches the server in this mode too, so it needs a
    // scripted answer.
    answerPages({adminRequests(1, 1)});
    h.send(RequestsAction::refreshVisible());
    EXPECT_EQ(h.callCount("fetchRequests"), 1u) << "a visible refresh still asks the server";
}

} // namespace
} // namespace Vantrel::OperationsTesting
