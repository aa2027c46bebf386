// The console's usage overview, catalog insights and episode viewers models: over a switchboard
// of held pages for their rules, and over the loopback admin API for what they send.

#include "client/account_loopback.h"
#include "client/account_test_support.h"
#include "client/admin/admin_test_support.h"
#include "client/catalog/catalog_test_support.h"
#include "client/switchboard_harness.h"

#include "architecture/core/AppError.h"
#include "client/data/remote/RemoteAdminRepository.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsEpisodeDetailViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsOverviewViewModel.h"
#include "network/coding/JSONCoder.h"
#include "support/AdminAPIServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Task;
using AdminTesting::seconds;
using VantrelNetwork::Date;

// Builds a recognisable id from a small number: the braces zero all sixteen bytes, then the first
// is set to 0xC0 and the last takes the number. The cast keeps only the low eight bits, so 1 and
// 257 would give the same id; numbers have to stay between 0 and 255.
boost::uuids::uuid consoleRowID(int number)
{
    boost::uuids::uuid id{};
    id.data[0] = 0xC0;
    id.data[15] = static_cast<std::uint8_t>(number);
    return id;
}
// Reads the number back from the last byte, so expectations can be written as short lists of ints.
// It undoes consoleRowID exactly for 0 to 255.
int consoleRowNumber(const boost::uuids::uuid& id) { return id.data[15]; }

// An absent value builds a lookup with no entry at all, while an empty string builds one that
// holds the variable with empty text. The tests treat these as two separate inputs.
EnvironmentLookup uiTestEnvironment(std::optional<std::string> value)
{
    if (!value) {
        return environmentLookup({});
    }
    return environmentLookup({{"VANTREL2_UI_TEST_MODE", *value}});
}

// The text "offline" is what the failed-page test later expects both in the list's error message
// and at the end of the log line.
std::exception_ptr consoleOffline() { return std::make_exception_ptr(Architecture::AppError::unknown("offline")); }

// ---------------------------------------------------------------------------------------------
// Catalog insights over the switchboard: "movies page=N per=M", "shows page=N per=M".

struct MovieRow {
    // Turned into the row's id by consoleRowID; two rows with the same number stand for a repeated
    // id.
    int number;
    // Absent is not the same as 0: the value is handed on as it is, and the ordering cases rely on
    // rows without a count.
    std::optional<std::int64_t> viewers;
    // Passed through seconds() to make a Date; absent leaves the row undated, which ranks it
    // behind dated rows with an equal count.
    std::optional<double> playedAt;
};

// Rows go into the page in the order given, repeats included, so any sorting or dropping seen in a
// test was done by the model. The metadata states a page size of 20 however few rows there are,
// matching the per=20 the model asks for.
AdminContentMovieListPage moviesPage(const std::vector<MovieRow>& rows, std::int64_t page, std::int64_t total,
                                     std::optional<std::int64_t> pageCount)
{
    std::vector<AdminContentMovieListItem> items;
    for (const MovieRow& row : rows) {
        // The date is converted only when there is one; the conditional needs both branches as
        // optional<Date> to have a common type.
        items.emplace_back(consoleRowID(row.number), std::nullopt, row.viewers,
                           row.playedAt ? std::optional<Date>(seconds(*row.playedAt)) : std::nullopt, std::nullopt);
    }
    return AdminContentMovieListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
}

// The rows differ only in their ids, and the metadata has no page count. That is enough for tests
// that look at whether the shows list loads, not at how it is ordered.
AdminContentShowListPage showsPage(const std::vector<int>& numbers, std::int64_t page, std::int64_t total)
{
    std::vector<AdminContentShowListItem> items;
    for (int number : numbers) {
        items.emplace_back(consoleRowID(number), std::nullopt, 1, std::nullopt);
    }
    return AdminContentShowListPage(std::move(items), AdminAnalyticsPageMetadata(page, 20, total, std::nullopt, std::nullopt));
}

// Puts the content model on a board of held requests. Each loader call becomes a board call named
// "movies" or "shows", which stays open until the test releases or fails it, so a test can act
// while a page is still awaited.
struct CatalogHarness : SwitchboardTesting::SwitchboardHarness<AdminAnalyticsContentViewModel> {
    // By default the test-mode variable is unset, so loads go to the loaders instead of the
    // built-in rows.
    explicit CatalogHarness(EnvironmentLookup environment = uiTestEnvironment(std::nullopt))
    {
        // The model is constructed inside withValues so that it is created while the harness's
        // logger and clock are the current dependencies; h.lines() depends on that logger.
        Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                values.setClock(clock);
            },
            [&] {
                // The loaders capture this local copy rather than the harness. The this-> is
                // required, because a bare name would refer to the local being declared.
                const auto board = this->board;
                model = std::make_shared<AdminAnalyticsContentViewModel>(
                    [board](std::int64_t page, std::int64_t per) {
                        // The second argument becomes part of the recorded call, which is why
                        // tests can compare against the full text "movies page=2 per=20".
                        return board->call<AdminContentMovieListPage>(
                            "movies", "page=" + std::to_string(page) + " per=" + std::to_string(per));
                    },
                    [board](std::int64_t page, std::int64_t per) {
                        return board->call<AdminContentShowListPage>(
                            "shows", "page=" + std::to_string(page) + " per=" + std::to_string(per));
                    },
                    std::move(environment));
            });
    }
    // Gives the listed rows as numbers in the model's own order, so one comparison checks order,
    // repeats and missing rows together.
    std::vector<int> movies() const
    {
        std::vector<int> numbers;
        for (const auto& row : model->movies.items.get()) {
            numbers.push_back(consoleRowNumber(row.id));
        }
        return numbers;
    }
};

// Loads a first page for each case and, where the case has one, a second page, then compares the
// whole listed order. Rows rank by viewer count, highest first, then by last played, latest first;
// absent values come last and ties keep their arrival order.
TEST(ConsoleCatalogInsights, RowsComeInAudienceOrderWithoutRepeats)
{
    struct Case {
        const char* name;
        std::vector<MovieRow> first;
        // Left empty when the case is about a single page; no next page is then requested.
        std::vector<MovieRow> second;
        std::vector<int> expected;
    };
    // In the last case the first page lists 1, 2, 3 with counts 9, 5, 1. The second brings 4 with
    // 5, 5 with 7 and 6 with 0, while the repeated 2 is dropped despite its 99. The counts then
    // run 9, 7, 5, 5, 1, 0, and row 2 stays ahead of row 4 because it was listed first, giving 1,
    // 5, 2, 4, 3, 6.
    const std::vector<Case> cases = {
        {"counts 7, absent, 2", {{1, 7, 10}, {2, std::nullopt, 10}, {3, 2, 10}}, {}, {1, 3, 2}},
        {"equal counts by last played, undated last", {{1, 4, std::nullopt}, {2, 4, 10}, {3, 4, 20}}, {}, {3, 2, 1}},
        {"equal rows keep their arrival order", {{3, 4, 10}, {1, 4, 10}, {2, 4, 10}}, {}, {3, 1, 2}},
        {"a repeated id on one page is listed once", {{1, 5, 10}, {2, 4, 10}, {1, 9, 10}}, {}, {1, 2}},
        {"a next page in audience order is appended", {{1, 9, 0}, {2, 8, 0}}, {{3, 7, 0}, {4, 6, 0}}, {1, 2, 3, 4}},
        // The listed rows stay ahead of equal-ranking new ones; a repeat keeps the row shown.
        {"a next page that outranks is merged stably",
         {{1, 9, 0}, {2, 5, 0}, {3, 1, 0}},
         {{4, 5, 0}, {2, 99, 0}, {5, 7, 0}, {6, 0, 0}},
         {1, 5, 2, 4, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CatalogHarness h;
        h.start(AdminAnalyticsContentAction::refreshMovies());
        // A total of 100 without a page count leaves more pages to come, so the next-page action
        // below is not refused.
        h.release("movies", moviesPage(c.first, 1, 100, std::nullopt));
        if (!c.second.empty()) {
            // The trigger row is taken from the model's order, not from the page as sent, because
            // sorting may have moved another row to the end.
            const int last = h.movies().back();
            h.start(AdminAnalyticsContentAction::loadMoviesNextPageIfNeeded(consoleRowID(last)));
            h.release("movies", moviesPage(c.second, 2, 100, std::nullopt));
            EXPECT_EQ(h.board->calls("movies").back(), "movies page=2 per=20");
        }
        EXPECT_EQ(h.movies(), c.expected);
    }
}

// Holds the first movies page open and checks that further movies loads are turned away while the
// shows list still works.
TEST(ConsoleCatalogInsights, EachListRefusesALoadWhileItsOwnPageIsAwaited)
{
    CatalogHarness h;
    h.start(AdminAnalyticsContentAction::refreshMovies());
    // Everything after this depends on the first request being open, so the test stops here if it
    // is not.
    ASSERT_TRUE(h.held("movies"));
    // A second movies load returns at once: no request, nothing changes.
    auto again = h.start(AdminAnalyticsContentAction::refreshMovies());
    auto retry = h.start(AdminAnalyticsContentAction::retryMovies());
    // Both actions finish while the first page is still held, which shows that they return at once
    // and do not wait for it.
    EXPECT_TRUE(h.until([&] { return again.isFinished() && retry.isFinished(); }));
    EXPECT_EQ(h.callCount("movies"), 1u);
    EXPECT_TRUE(*h.model->movies.isLoading);
    // The shows list loads meanwhile.
    h.start(AdminAnalyticsContentAction::refreshShows());
    // Released while the movies page is still held: each list has its own loading state, so one
    // does not block the other.
    h.release("shows", showsPage({1, 2}, 1, 2));
    EXPECT_EQ(h.model->shows.items->size(), 2u);
    h.release("movies", moviesPage({{1, 1, 0}}, 1, 1, std::nullopt));
    EXPECT_FALSE(*h.model->movies.isLoading);
}

// Gives each case the same full page of twenty rows and varies only the metadata, to show which
// value decides whether more pages follow.
TEST(ConsoleCatalogInsights, PagingEndsByPageCountTotalOrPageSizeAndPageCountZeroCountsAsAbsent)
{
    std::vector<MovieRow> twenty;
    for (int i = 1; i <= 20; ++i) {
        // Counts run from 19 down to 0, so the rows are distinct and already in audience order.
        twenty.push_back({i, 20 - i, 0});
    }
    struct Case {
        std::int64_t total;
        std::optional<std::int64_t> pageCount;
        bool more;
    };
    // With total 45 and page count 0, the zero is ignored and 20 of 45 rows means more. Total 20
    // is reached, so paging ends. With both at 0, the full page of 20 decides and more is assumed.
    // Page count 1 ends paging after page 1 although the total says 100.
    for (const Case& c : {Case{45, 0, true}, Case{20, 0, false}, Case{0, 0, true}, Case{100, 1, false}}) {
        CatalogHarness h;
        h.start(AdminAnalyticsContentAction::refreshMovies());
        h.release("movies", moviesPage(twenty, 1, c.total, c.pageCount));
        EXPECT_EQ(h.model->movies.hasMorePages(), c.more) << "total " << c.total << " pageCount " << c.pageCount.value_or(-1);
    }
}

// Follows one failure from the board to the message, the log and the remembered request, then
// through a retry that clears it.
TEST(ConsoleCatalogInsights, AFailedPageIsShownLoggedAndRetriedAsItWas)
{
    CatalogHarness h;
    // One load action asks for both lists; they are answered separately below, movies with an
    // error and shows with a page.
    h.start(AdminAnalyticsContentAction::load());
    h.fail("movies", consoleOffline());
    h.release("shows", showsPage({1}, 1, 1));
    EXPECT_EQ(h.model->movies.errorMessage.get(), "offline");
    // The whole log is compared, so this also checks that the successful shows load wrote nothing.
    EXPECT_EQ(h.lines(), std::vector<std::string>{"ERROR Failed to load admin analytics content movies: offline"});
    // The model remembers which page failed, here page 1, and retryMovies repeats that request.
    EXPECT_EQ(h.model->movies.failedRequest(), (AdminAnalyticsContentViewModel::MoviesList::FailedRequest{1, true}));
    h.start(AdminAnalyticsContentAction::retryMovies());
    h.release("movies", moviesPage({{1, 1, 0}}, 1, 1, std::nullopt));
    // One call for the failed load and one for the retry.
    EXPECT_EQ(h.callCount("movies"), 2u);
    EXPECT_EQ(h.model->movies.errorMessage.get(), std::nullopt);
    // With nothing failed, retry asks for nothing; a second load neither.
    h.start(AdminAnalyticsContentAction::retryMovies());
    h.start(AdminAnalyticsContentAction::load());
    EXPECT_EQ(h.callCount("movies"), 2u);
    EXPECT_EQ(h.callCount("shows"), 1u);
}

// Checks that the test-mode variable is compared as exact text: values that look like true or
// parse as 1 still lead to real requests.
TEST(ConsoleCatalogInsights, OnlyTheTextOneSwitchesTheBuiltInRowsOn)
{
    for (const std::optional<std::string> value : {std::optional<std::string>("true"), std::optional<std::string>("01"),
                                                   std::optional<std::string>(""), std::optional<std::string>()}) {
        CatalogHarness h(uiTestEnvironment(value));
        h.start(AdminAnalyticsContentAction::load());
        // A held request proves that the model went to its loader instead of using the built-in
        // rows.
        EXPECT_TRUE(h.held("movies")) << value.value_or("(unset)");
    }
    CatalogHarness h(uiTestEnvironment("1"));
    // Uses send instead of start, since no request is left open for the test to answer.
    h.send(AdminAnalyticsContentAction::load());
    // Neither loader was called, so the single row in each list checked below comes from the model
    // itself.
    EXPECT_EQ(h.callCount("movies") + h.callCount("shows"), 0u);
    ASSERT_EQ(h.model->movies.items->size(), 1u);
    ASSERT_EQ(h.model->shows.items->size(), 1u);
    EXPECT_EQ(AccountCoding::uuidText(h.model->movies.items->front().id), AdminAnalyticsContentViewModel::uiTestMovieID);
    EXPECT_EQ(h.model->movies.items->front().viewerCount, 5);
    EXPECT_EQ(h.model->movies.items->front().totalRuntimeMinutes, 120);
    EXPECT_EQ(h.model->shows.items->front().viewerCount, 3);
    // The built-in rows also end paging, so scrolling to the last one would not set off a request.
    EXPECT_FALSE(h.model->movies.hasMorePages());
    EXPECT_FALSE(h.model->shows.hasMorePages());
}

// ---------------------------------------------------------------------------------------------
// Episode viewers over the switchboard: "viewers page=N per=M".

const boost::uuids::uuid episodeIdentity = consoleRowID(200);

// The row's own id is 201 while the episode identity is normally 200, so a model that confused the
// two would ask for, or accept, the wrong episode.
AdminContentEpisodeListItem episodeRow(std::optional<boost::uuids::uuid> episodeID, std::optional<std::int64_t> viewers = 1)
{
    return AdminContentEpisodeListItem(consoleRowID(201), episodeID, std::nullopt, std::nullopt, std::nullopt, viewers,
                                       std::nullopt, std::nullopt);
}

struct Viewer {
    // The id of the viewer row, which is what the harness lists.
    int id;
    // The person behind the row. Rows sharing a person are listed once; rows without one are told
    // apart by their row id.
    std::optional<int> user;
};

// Builds an answer whose episode row has a viewer count of 9, unlike the 1 the harness starts
// with, so a test can see that the row was taken over. The episode identity matches the model's
// unless a test passes another or none.
AdminContentEpisodeViewerPage viewerPage(const std::vector<Viewer>& viewers, std::int64_t page, std::int64_t total,
                                         std::optional<std::int64_t> pageCount,
                                         std::optional<boost::uuids::uuid> episodeID = episodeIdentity)
{
    std::vector<AdminContentViewerItem> items;
    for (const Viewer& viewer : viewers) {
        items.emplace_back(consoleRowID(viewer.id),
                           viewer.user ? std::optional(consoleRowID(*viewer.user)) : std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt);
    }
    return AdminContentEpisodeViewerPage(episodeRow(episodeID, 9), std::move(items),
                                         AdminAnalyticsPageMetadata(page, 20, total, pageCount, std::nullopt));
}

// Puts the episode model on the board under the single name "viewers". Passing no episode id
// builds a model that has a row but nothing to ask the server about.
struct ViewersHarness : SwitchboardTesting::SwitchboardHarness<AdminAnalyticsEpisodeDetailViewModel> {
    explicit ViewersHarness(std::optional<boost::uuids::uuid> episodeID = episodeIdentity)
    {
        Architecture::Dependencies::withValues([&](Architecture::DependencyValues& values) { values.setLogger(logger); },
                                               [&] {
                                                   const auto board = this->board;
                                                   model = std::make_shared<AdminAnalyticsEpisodeDetailViewModel>(
                                                       episodeRow(episodeID),
                                                       [board](std::int64_t page, std::int64_t per) {
                                                           return board->call<AdminContentEpisodeViewerPage>(
                                                               "viewers", "page=" + std::to_string(page)
                                                                              + " per=" + std::to_string(per));
                                                       });
                                               });
    }
    // Lists the viewer row ids, not the person ids, so it shows which of several rows for one
    // person was kept.
    std::vector<int> viewers() const
    {
        std::vector<int> ids;
        for (const auto& viewer : model->viewers.items.get()) {
            ids.push_back(consoleRowNumber(viewer.id));
        }
        return ids;
    }
};

// Without an identity there is no request to make, so load, refresh and retry all end in the same
// message.
TEST(ConsoleEpisodeViewers, WithoutAnEpisodeIdentityNothingIsAsked)
{
    ViewersHarness h(std::nullopt);
    for (const auto& action : {AdminAnalyticsEpisodeDetailAction::load(), AdminAnalyticsEpisodeDetailAction::refresh(),
                               AdminAnalyticsEpisodeDetailAction::retry()}) {
        h.send(action);
    }
    EXPECT_EQ(h.callCount("viewers"), 0u);
    EXPECT_EQ(h.model->viewers.errorMessage.get(), "Episode identity is unavailable.");
    // The missing identity is shown to the user but not logged, unlike a failed or refused answer.
    EXPECT_TRUE(h.lines().empty());
    EXPECT_FALSE(h.model->canLoadMore());
}

// Loads a good first page, then answers the request for page 2 with something that does not belong
// to it. The answer has to be refused as a whole, leaving list and metadata as they were.
TEST(ConsoleEpisodeViewers, AnAnswerForAnotherEpisodeOrPageChangesNothing)
{
    struct Case {
        const char* name;
        AdminContentEpisodeViewerPage answer;
        std::string error;
    };
    // Each wrong answer still carries viewer 3, so accepting it by mistake would show up in the
    // list. The identities are 77 and none against the expected 200, and the last case answers
    // page 3 where page 2 was asked for.
    const std::vector<Case> cases = {
        {"another episode", viewerPage({{3, 3}}, 2, 40, 2, consoleRowID(77)), "The server returned a different episode."},
        {"no episode identity", viewerPage({{3, 3}}, 2, 40, 2, std::nullopt), "The server returned a different episode."},
        {"another page", viewerPage({{3, 3}}, 3, 40, 3), "The server returned a different page."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewersHarness h;
        h.start(AdminAnalyticsEpisodeDetailAction::load());
        h.release("viewers", viewerPage({{1, 1}, {2, 2}}, 1, 40, 2));
        // Copied before the wrong answer arrives, so the comparison below would notice a changed
        // page number or total.
        const auto metadataBefore = h.model->viewers.metadata.get();
        h.start(AdminAnalyticsEpisodeDetailAction::loadNextPage());
        h.release("viewers", c.answer);
        EXPECT_EQ(h.viewers(), (std::vector<int>{1, 2}));
        EXPECT_EQ(h.model->viewers.metadata.get(), metadataBefore);
        // The "Validation error: " prefix is in the shown message as well as in the log line,
        // where it follows the model's own introduction.
        EXPECT_EQ(h.model->viewers.errorMessage.get(), "Validation error: " + c.error);
        EXPECT_EQ(h.lines(), std::vector<std::string>{"ERROR Unable to load episode viewers: Validation error: " + c.error});
        // Retry asks for the same page again, appending.
        h.start(AdminAnalyticsEpisodeDetailAction::retry());
        EXPECT_EQ(h.board->calls("viewers").back(), "viewers page=2 per=20");
        h.release("viewers", viewerPage({{3, 3}}, 2, 40, 2));
        // Viewer 3 comes after 1 and 2, so the retry kept the first page and appended to it
        // instead of starting over.
        EXPECT_EQ(h.viewers(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(h.model->episode->viewerCount, 9) << "the answer's episode row is taken";
    }
}

// Walks through three pages and a refresh without a page count, where only the total and empty
// pages can decide whether to go on.
TEST(ConsoleEpisodeViewers, ViewersAreCountedOncePerPersonAndEmptyPagesEndPagingWithoutAPageCount)
{
    ViewersHarness h;
    h.start(AdminAnalyticsEpisodeDetailAction::load());
    ASSERT_TRUE(h.held("viewers"));
    EXPECT_EQ(h.board->calls("viewers").back(), "viewers page=1 per=20");
    EXPECT_TRUE(*h.model->viewers.isLoading);
    // Person 1 twice in one page; two viewers without a person, told apart by their ids.
    h.release("viewers", viewerPage({{1, 1}, {2, 1}, {3, std::nullopt}, {4, std::nullopt}}, 1, 6, std::nullopt));
    // Row 2 is dropped because person 1 is already listed by row 1; rows 3 and 4 have no person
    // and both stay.
    EXPECT_EQ(h.viewers(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(h.model->canLoadMore()) << "3 of 6 shown";
    h.start(AdminAnalyticsEpisodeDetailAction::loadNextPage());
    // A following page raises isLoadingMore and leaves isLoading alone, which is used for the
    // first page.
    EXPECT_TRUE(*h.model->viewers.isLoadingMore);
    EXPECT_FALSE(*h.model->viewers.isLoading);
    h.release("viewers", viewerPage({{5, 1}, {6, 6}}, 2, 6, std::nullopt));
    // Row 5 belongs to person 1, listed since page 1, so repeats are dropped across pages too and
    // only row 6 is added.
    EXPECT_EQ(h.viewers(), (std::vector<int>{1, 3, 4, 6}));
    // The total counted person 1 twice: the listed viewers never reach it, and an empty page
    // ends paging instead of asking for pages forever.
    EXPECT_TRUE(h.model->canLoadMore());
    h.start(AdminAnalyticsEpisodeDetailAction::loadNextPage());
    h.release("viewers", viewerPage({}, 3, 6, std::nullopt));
    // Four viewers are listed against a total of 6, so it is the empty page and not the total that
    // ends paging.
    EXPECT_FALSE(h.model->canLoadMore());
    h.send(AdminAnalyticsEpisodeDetailAction::loadNextPage());
    // Three pages were asked for; the last loadNextPage was refused without a request.
    EXPECT_EQ(h.callCount("viewers"), 3u);
    // A first page starts over.
    h.start(AdminAnalyticsEpisodeDetailAction::refresh());
    h.release("viewers", viewerPage({{7, 7}}, 1, 6, std::nullopt));
    EXPECT_EQ(h.viewers(), (std::vector<int>{7}));
    // The refresh also clears the end reached before: 1 of 6 is listed, so paging may go on again.
    EXPECT_TRUE(h.model->canLoadMore());
}

// The totals here would end paging after page 1, so only the page count can explain that a second
// page is allowed.
TEST(ConsoleEpisodeViewers, PageCountDecidesWhenPresent)
{
    ViewersHarness h;
    h.start(AdminAnalyticsEpisodeDetailAction::refresh());
    // One viewer of a total of 1 is listed, yet page 1 of 2 means there is more.
    h.release("viewers", viewerPage({{1, 1}}, 1, 1, 2));
    EXPECT_TRUE(h.model->canLoadMore());
    h.start(AdminAnalyticsEpisodeDetailAction::loadNextPage());
    h.release("viewers", viewerPage({{2, 2}}, 2, 2, 2));
    EXPECT_FALSE(h.model->canLoadMore());
    // A second load after a success, appear and disappear ask nothing.
    for (const auto& action : {AdminAnalyticsEpisodeDetailAction::load(), AdminAnalyticsEpisodeDetailAction::appear(),
                               AdminAnalyticsEpisodeDetailAction::disappear()}) {
        h.send(action);
    }
    EXPECT_EQ(h.callCount("viewers"), 2u);
}

// ---------------------------------------------------------------------------------------------
// Over the loopback admin API: what each model sends, and the overview's load table.

VantrelNetwork::JSONEncoder consoleSnakeCaseEncoder()
{
    return VantrelNetwork::JSONCoder::encoder(VantrelNetwork::DateEncodingStrategy::secondsSince1970(),
                                              VantrelNetwork::KeyEncodingStrategy::convertToSnakeCase);
}

// Runs the models against a real repository and a local server, so the tests see actual request
// paths and queries. Members are initialised in the order declared: the admin server is built on
// api.server and the repository on api's client, so api has to stay first.
struct ConsoleAdminWorld {
    AccountTesting::LoopbackAPI api;
    Testing::AdminAPIServer admin{api.server};
    CatalogTesting::MainLoop main;
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<RemoteAdminRepository> repository = std::make_shared<RemoteAdminRepository>(
        api.authenticatedClient(), consoleSnakeCaseEncoder(), AccountTesting::snakeCaseDecoder(), UserPublicDTOMapper(),
        [] { return true; });

    ConsoleAdminWorld()
    {
        admin.allowAdministratorToken("stored-active");
        // The analytics lists answer with three rows, the number the endpoint test expects in the
        // movies list.
        admin.setAnalyticsRows(3);
    }

    // Creates a model while the logger and the admin use case are the current dependencies, and
    // passes the remaining arguments to its constructor.
    template <class Model, class... Args>
    std::shared_ptr<Model> make(Args&&... args)
    {
        return Architecture::Dependencies::withValues(
            [&](Architecture::DependencyValues& values) {
                values.setLogger(logger);
                // The use case gets a recording logger of its own, which keeps its lines out of
                // the shared logger; tests compare that one's whole contents.
                setAdminUseCase(values, AdminUseCase(repository, std::make_shared<AccountTesting::RecordingLogger>()));
            },
            [&] { return std::make_shared<Model>(std::forward<Args>(args)...); });
    }
    // Drives the main loop on the submitted action, so the assertions after it look at the model
    // once the action is done.
    template <class Model>
    void send(Model& model, typename Model::Action action)
    {
        main.run(model.submitActionAndWait(std::move(action)));
    }
    // Counts the GET requests the server received for a path, failed ones included, which is how
    // the tests tell a sent load from a skipped one.
    std::size_t count(const std::string& path) const { return api.server.requests("GET", path).size(); }
};

// Takes one model through a failed load, a good load, a skipped load and a failed refresh,
// counting requests after each.
TEST(ConsoleUsageOverview, LoadsOnceRefreshesAlwaysAndKeepsTheCountersOnFailure)
{
    ConsoleAdminWorld w;
    const std::string path = "/api/admin/analytics/overview";
    auto model = w.make<AdminAnalyticsOverviewViewModel>(uiTestEnvironment(std::nullopt));
    w.admin.failWith("GET", path, 500);
    w.send(*model, AdminAnalyticsOverviewAction::load());
    EXPECT_EQ(w.count(path), 1u);
    ASSERT_TRUE(model->errorMessage->has_value());
    // The log line has to end with the very text shown to the user; the double star goes through
    // the observed value and then the optional.
    EXPECT_EQ(w.logger->lines(), std::vector<std::string>{"ERROR Failed to load admin analytics overview: "
                                                          + **model->errorMessage});
    EXPECT_FALSE(model->hasLoadedOnce());
    w.admin.clearFaults();
    w.send(*model, AdminAnalyticsOverviewAction::load()); // after a failure, load sends
    EXPECT_EQ(w.count(path), 2u);
    ASSERT_TRUE(model->overview->has_value());
    EXPECT_EQ(model->errorMessage.get(), std::nullopt);
    // A copy, taken before the failing refresh, so that it cannot change along with the model.
    const AdminAnalyticsOverview counters = **model->overview;
    w.send(*model, AdminAnalyticsOverviewAction::load()); // a second load sends nothing
    EXPECT_EQ(w.count(path), 2u);
    w.admin.failWith("GET", path, 500);
    w.send(*model, AdminAnalyticsOverviewAction::refresh()); // refresh always sends
    EXPECT_EQ(w.count(path), 3u);
    EXPECT_EQ(model->overview.get(), counters) << "a failed refresh keeps the counters";
    EXPECT_TRUE(model->errorMessage->has_value());
    // A later failure does not undo the first success: the error is shown beside the old counters.
    EXPECT_TRUE(model->hasLoadedOnce());
    EXPECT_FALSE(*model->isLoading);
}

// Applies the exact-text rule for the test-mode variable to the overview, this time by counting
// requests at the server.
TEST(ConsoleUsageOverview, OnlyTheTextOneServesTheBuiltInOverview)
{
    for (const char* value : {"true", "01", ""}) {
        // A new world for each value starts the request count at zero, so 1 means this model sent
        // it.
        ConsoleAdminWorld w;
        auto model = w.make<AdminAnalyticsOverviewViewModel>(uiTestEnvironment(value));
        w.send(*model, AdminAnalyticsOverviewAction::load());
        EXPECT_EQ(w.count("/api/admin/analytics/overview"), 1u) << value;
    }
    ConsoleAdminWorld w;
    auto model = w.make<AdminAnalyticsOverviewViewModel>(uiTestEnvironment("1"));
    w.send(*model, AdminAnalyticsOverviewAction::load());
    w.send(*model, AdminAnalyticsOverviewAction::refresh());
    // Even refresh, which otherwise sends each time, stays off the network with the built-in
    // overview.
    EXPECT_EQ(w.admin.adminRequests().size(), 0u);
    ASSERT_TRUE(model->overview->has_value());
    const AdminAnalyticsOverview& fixture = **model->overview;
    // Compared as one list in field order; the only 0 is totalErrors, in sixth place.
    EXPECT_EQ(std::vector<std::int64_t>({fixture.totalUsers, fixture.activeUsers24h, fixture.activeUsers7d,
                                         fixture.totalMovieProgress, fixture.totalShowProgress, fixture.totalErrors,
                                         fixture.totalMoviesWithProgress, fixture.totalEpisodesWithProgress}),
              std::vector<std::int64_t>({1, 1, 1, 1, 1, 0, 1, 1}));
    EXPECT_TRUE(fixture.lastActivityAt.has_value());
    EXPECT_TRUE(model->hasLoadedOnce());
}

// Builds the models without loaders of the test's own and checks which endpoints their requests
// reach.
TEST(ConsoleAnalyticsModels, AskTheirAdminEndpoints)
{
    ConsoleAdminWorld w;
    // With empty loaders the model falls back to the admin use case from the dependencies, as the
    // request counts below confirm.
    auto content = w.make<AdminAnalyticsContentViewModel>(AdminAnalyticsContentViewModel::MoviesLoader{},
                                                          AdminAnalyticsContentViewModel::ShowsLoader{},
                                                          uiTestEnvironment(std::nullopt));
    w.send(*content, AdminAnalyticsContentAction::load());
    EXPECT_EQ(w.count("/api/admin/analytics/content/movies"), 1u);
    EXPECT_EQ(w.count("/api/admin/analytics/content/shows"), 1u);
    EXPECT_EQ(content->movies.items->size(), 3u);
    EXPECT_EQ(content->movies.errorMessage.get(), std::nullopt);

    const std::string episodeText = AccountCoding::uuidText(episodeIdentity);
    const std::string viewersPath = "/api/admin/analytics/content/episodes/" + episodeText + "/viewers";
    // The reply has to name the same episode_id and page 1, or the model would refuse it as
    // belonging to a different episode or page. Its own row id is 201, again different from the
    // identity used in the path.
    w.api.server.on("GET", viewersPath,
                    Testing::ScriptedReply::json(R"({"episode":{"id":")" + AccountCoding::uuidText(consoleRowID(201))
                                                              + R"(","episode_id":")" + episodeText
                                                              + R"("},"items":[],"metadata":{"page":1,"per":20,"total":0}})"));
    auto viewers = w.make<AdminAnalyticsEpisodeDetailViewModel>(episodeRow(episodeIdentity));
    w.send(*viewers, AdminAnalyticsEpisodeDetailAction::load());
    ASSERT_EQ(w.count(viewersPath), 1u);
    EXPECT_EQ(w.api.server.requests("GET", viewersPath).front().rawQuery, "page=1&per=20");
    EXPECT_EQ(viewers->viewers.errorMessage.get(), std::nullopt);
    // An empty first page still counts as loaded.
    EXPECT_TRUE(*viewers->hasLoaded);
}

} // namespace
} // namespace Vantrel
