// The paging rule of the admin analytics lists: one table of event sequences, run against every
// member. A row that is a departure runs only on the members that take it.

#include "client/admin/paging_drivers.h"
#include "client/admin/analytics_models_paging_members.h"
#include "client/admin/paging_members.h"

#include "architecture/runtime/Cancellation.h"
#include "client/presentation/admin/console/AdminAnalyticsContentViewModel.h"
#include "client/presentation/admin/console/AdminAnalyticsEpisodeDetailViewModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace Vantrel::PagingTesting {

/// The catalog insights' movies list; the shows list answers an empty page at once.
struct CatalogInsightsMember
    : AnalyticsMemberBase<CatalogInsightsMember, AdminAnalyticsContentViewModel, AdminContentMovieListPage> {
    using Action = AdminAnalyticsContentAction;
    static std::string name() { return "catalog insights"; }
    // The paged loader is the only part of this model that is given the board, so the driver's
    // held and requested pages count movie requests alone.
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness,
                                       const std::shared_ptr<bool>& uiTestMode)
    {
        return madeIn(harness, [&] {
            return std::make_shared<Model>(
                loader(harness.board),
                [](std::int64_t page, std::int64_t per) -> Architecture::Task<AdminContentShowListPage> {
                    // Echoes the page and size asked for with no rows, and answers without the
                    // board. If it waited there, a plain load would hold a second call and the
                    // checks for exactly one would fail.
                    co_return AdminContentShowListPage({}, AdminAnalyticsPageMetadata(page, per, 0, 1, std::nullopt));
                },
                environment(uiTestMode));
        });
    }
    // Load goes to the model as a whole, while refresh and retry address the movies list only.
    // Operations this model has no action for give `nullopt`.
    static std::optional<Action> action(Op op)
    {
        switch (op) {
        case Op::load:
            return Action::load();
        case Op::refresh:
            return Action::refreshMovies();
        case Op::retry:
            return Action::retryMovies();
        default:
            return std::nullopt;
        }
    }
    // The model decides from the row's id whether the row is near enough to the end, so the number
    // is turned into the same id that `row` gives it.
    static Action next(int number) { return Action::loadMoviesNextPageIfNeeded(rowID(number)); }
    static AnalyticsPagedList<Page, AdminCatalogInsightsTraits<Page>>& list(Model& model) { return model.movies; }
    static AdminContentMovieListItem row(int number)
    {
        return AdminContentMovieListItem(rowID(number), std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    static Page pageOf(std::vector<AdminContentMovieListItem> items, AdminAnalyticsPageMetadata metadata)
    {
        return Page(std::move(items), metadata);
    }
    // The UI-test sequence compares the whole list with these numbers and passes the last one to
    // `startNext`, so the vector must not be empty where fixtures are served.
    static std::vector<int> fixtureRows() { return {0xA002}; }
};

/// An episode's viewers: the answers must be for the episode and the page asked for, the next
/// page follows the model's own "Load more" rule (no row), and a retry with nothing failed loads
/// the first page.
struct EpisodeViewersMember
    : AnalyticsMemberBase<EpisodeViewersMember, AdminAnalyticsEpisodeDetailViewModel, AdminContentEpisodeViewerPage> {
    using Action = AdminAnalyticsEpisodeDetailAction;
    static std::string name() { return "episode viewers"; }
    // Used both to build the model and to build its answers. The two must agree, because the model
    // accepts viewers only for the episode it asked about.
    static AdminContentEpisodeListItem episode()
    {
        return AdminContentEpisodeListItem(rowID(0xE000), rowID(0xE001), std::nullopt, 1, 2, std::nullopt, std::nullopt,
                                           std::nullopt);
    }
    // The UI-test flag is left unnamed because this model is built from the episode and the loader
    // alone.
    static std::shared_ptr<Model> make(SwitchboardTesting::SwitchboardHarness<Model>& harness, const std::shared_ptr<bool>&)
    {
        return madeIn(harness, [&] { return std::make_shared<Model>(episode(), loader(harness.board)); });
    }
    static Action retry() { return Action::retry(); }
    // The row number is ignored: this model's next page is a plain command, not a reaction to a
    // row coming into view.
    static Action next(int) { return Action::loadNextPage(); }
    static AnalyticsPagedList<Page, AdminEpisodeViewerTraits>& list(Model& model) { return model.viewers; }
    // Asks the model's own rule, so the sequences check what the model reports, not only what the
    // list inside it holds.
    static bool hasMore(Model& model) { return model.canLoadMore(); }
    // Claims every departure. The sequences guarded by `without` are therefore skipped for this
    // member, and those that ask for a departure run. A value added to `Departure` would be
    // claimed here too, until this method is narrowed.
    static bool departs(PagingDriver::Departure) { return true; }
    static AdminContentViewerItem row(int number)
    {
        return AdminContentViewerItem(rowID(number), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    static Page pageOf(std::vector<AdminContentViewerItem> items, AdminAnalyticsPageMetadata metadata)
    {
        return Page(episode(), std::move(items), metadata);
    }
};

// Pairs a display name with a factory that makes a fresh driver. The tests address members by
// their index in this list, so a new entry is picked up by the suite below without further change.
// Names must stay distinct even after characters other than letters and digits have become
// underscores, since they end up as test names.
std::vector<std::pair<std::string, DriverFactory>> pagingMembers()
{
    return {
        {PlainRules::name, driverOf<ProbeMember<PlainRules>>()},
        {PageMemoryRules::name, driverOf<ProbeMember<PageMemoryRules>>()},
        {CollectionRules::name, driverOf<ProbeMember<CollectionRules>>()},
        {KeepErrorRules::name, driverOf<ProbeMember<KeepErrorRules>>()},
        {PeopleMember::name(), driverOf<PeopleMember>()},
        {"movieProgress", driverOf<CollectionMember<AdminPersonCollection::movieProgress>>()},
        {"episodeProgress", driverOf<CollectionMember<AdminPersonCollection::episodeProgress>>()},
        {"watchlistMovies", driverOf<CollectionMember<AdminPersonCollection::watchlistMovies>>()},
        {"watchlistShows", driverOf<CollectionMember<AdminPersonCollection::watchlistShows>>()},
        {"devices", driverOf<CollectionMember<AdminPersonCollection::devices>>()},
        {"sessions", driverOf<CollectionMember<AdminPersonCollection::sessions>>()},
        {SessionHistoryMember::name(), driverOf<SessionHistoryMember>()},
        {RecentErrorsMember::name(), driverOf<RecentErrorsMember>()},
        {ShowInsightsMember::name(), driverOf<ShowInsightsMember>()},
        {MovieInsightsMember::name(), driverOf<MovieInsightsMember>()},
        {CatalogInsightsMember::name(), driverOf<CatalogInsightsMember>()},
        {EpisodeViewersMember::name(), driverOf<EpisodeViewersMember>()},
    };
}

namespace {

using Op = PagingDriver::Op;
using Departure = PagingDriver::Departure;
using Rules = AnalyticsPagedListRules;

// The sequences expect exactly "offline" as the shown error, and the same word after the member's
// failure prefix in the log.
std::exception_ptr pagingOffline() { return std::make_exception_ptr(Architecture::AppError::unknown("offline")); }

// One row of the table. `applies` is asked on a newly made driver before `run` gets that same
// driver, so it should only read the rules and leave the state alone.
struct Sequence {
    const char* name;
    std::function<bool(PagingDriver&)> applies;
    std::function<void(PagingDriver&)> run;
};

bool everyMember(PagingDriver&) { return true; }
/// The members that keep the shared rule where `departure` would replace it.
auto without(Departure departure)
{
    // The departure is captured by value because the returned predicate is kept in a static table,
    // long after this call has ended.
    return [departure](PagingDriver& d) { return !d.departs(departure); };
}

/// Starts the first page and answers it.
void firstPage(PagingDriver& d, const std::vector<int>& rows, std::int64_t total,
               std::optional<std::int64_t> pageCount = std::nullopt, std::int64_t page = 1)
{
    // `page` is the number the answer reports, which some sequences set to something other than
    // the page requested. A failed assertion leaves only this helper, and the calling sequence
    // carries on after it.
    d.start(Op::load);
    ASSERT_EQ(d.heldCount(), 1u) << "first page";
    d.answer(rows, page, total, pageCount);
}

// Built on first use and shared by all members. The lambdas keep no state between runs; whatever
// changes lives in the driver they are given.
const std::vector<Sequence>& sequences()
{
    static const std::vector<Sequence> table = {
        {"an empty first page with total 0 is loaded and ends the list", everyMember,
         [](PagingDriver& d) {
             // The metadata is what tells a list that was loaded and found empty from one that has
             // not been loaded.
             firstPage(d, {}, 0);
             EXPECT_TRUE(d.rows().empty());
             EXPECT_TRUE(d.hasMetadata());
             EXPECT_FALSE(d.hasMorePages());
             EXPECT_FALSE(d.isLoading());
         }},
        {"a full page with total 0 promises more, a short one ends the list", without(Departure::countedMore),
         [](PagingDriver& d) {
             // With neither a total nor a page count, the number of rows received decides. 20 rows
             // fill the page size of 20 and promise more; the next answer brings 7, from 21 to 27,
             // and ends the list.
             firstPage(d, numbers(1, 20), 0);
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(20);
             ASSERT_EQ(d.heldCount(), 1u);
             EXPECT_TRUE(d.isLoadingMore());
             d.answer(numbers(21, 27), 2, 0, std::nullopt);
             EXPECT_EQ(d.rows(), numbers(1, 27));
             EXPECT_FALSE(d.hasMorePages());
             EXPECT_FALSE(d.isLoadingMore());
         }},
        {"a page larger than the page size ends the list", everyMember,
         [](PagingDriver& d) {
             // The page must match the page size exactly: 21 rows against a size of 20 promise
             // nothing, though a "20 or more" test would say otherwise.
             firstPage(d, numbers(1, 21), 0);
             EXPECT_FALSE(d.hasMorePages());
         }},
        {"the last page by pageCount ends the list whatever the totals", without(Departure::checkedPages),
         [](PagingDriver& d) {
             // The arguments are total 1000, page count 3 and reported page 3. Only 20 of 1000
             // rows are listed, yet page 3 of 3 is the last, so the page count outranks the total.
             firstPage(d, numbers(1, 20), 1000, 3, 3);
             EXPECT_FALSE(d.hasMorePages());
         }},
        {"without pageCount the total decides", without(Departure::countedMore),
         [](PagingDriver& d) {
             // A page count of 0 is treated as absent here, so the listed rows are compared with
             // the total: 20 and then 40 are below 45 and promise more, while 45 is not and ends
             // the list.
             firstPage(d, numbers(1, 20), 45, 0);
             d.startNext(20);
             d.answer(numbers(21, 40), 2, 45, 0);
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(40);
             d.answer(numbers(41, 45), 3, 45, 0);
             EXPECT_FALSE(d.hasMorePages());
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2, 3}));
         }},
        {"repeated rows keep their first place and still count for has-more", without(Departure::countedMore),
         [](PagingDriver& d) {
             std::vector<int> first = numbers(1, 18);
             // The list becomes 1, 2, 1, 3 and so on up to 18, then 5: 20 rows received, 18 of
             // them different. Counting after removing the repeats would see a short page and end
             // the list too early.
             first.insert(first.begin() + 2, 1);
             first.push_back(5);
             firstPage(d, first, 0);
             EXPECT_EQ(d.rows(), numbers(1, 18));
             EXPECT_TRUE(d.hasMorePages()) << "20 rows as received";
             d.startNext(18);
             // Again 20 rows are received, but only 19 is new, and it comes twice. The list grows
             // by a single row and still expects a third page.
             std::vector<int> second = numbers(1, 18);
             second.push_back(19);
             second.push_back(19);
             d.answer(second, 2, 0, std::nullopt);
             EXPECT_EQ(d.rows(), numbers(1, 19));
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(19);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2, 3}));
         }},
        {"the next request follows the page number the server reported", without(Departure::checkedPages),
         [](PagingDriver& d) {
             // Page 1 is requested but the answer calls itself page 5. The list counts on from the
             // reported number, so 6 is asked for next, not 2.
             firstPage(d, numbers(1, 20), 0, std::nullopt, 5);
             d.startNext(20);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 6}));
         }},
        {"load-ahead asks only for the last five rows, once, and only with more pages", without(Departure::nextWithoutRow),
         [](PagingDriver& d) {
             d.startNext(1);
             EXPECT_EQ(d.heldCount(), 0u) << "no first page";
             firstPage(d, numbers(1, 12), 100);
             // Twelve rows have indexes 0 to 11, so the last five begin at index 7, which is row
             // 8. Row 7 is one too early, and row 99 is not in the list at all.
             d.startNext(7); // index 6
             d.startNext(99);
             EXPECT_EQ(d.heldCount(), 0u);
             d.startNext(8); // index 7
             EXPECT_EQ(d.heldCount(), 1u);
             d.startNext(12);
             EXPECT_EQ(d.heldCount(), 1u) << "a load is awaited";
             // The two rows bring the list to 14, equal to the new total, so the last row no
             // longer asks for anything.
             d.answer(numbers(13, 14), 2, 14, std::nullopt);
             EXPECT_FALSE(d.hasMorePages());
             d.startNext(14);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2}));
         }},
        {"any row of a short list asks for the next page", without(Departure::nextWithoutRow),
         [](PagingDriver& d) {
             // With four rows there is no index five places before the end, so the trigger zone
             // covers the whole list and even the first row counts.
             firstPage(d, numbers(1, 4), 100);
             d.startNext(1);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2}));
         }},
        {"a load entered while one is awaited is dropped; queued it runs afterwards", everyMember,
         [](PagingDriver& d) {
             d.start(Op::load);
             // `start` during an awaited load loses the request for good: after the answer the
             // pages asked for are still just one.
             d.start(Op::refresh);
             EXPECT_EQ(d.heldCount(), 1u);
             d.answer(numbers(1, 3), 1, 3, std::nullopt);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1}));
             // The two queued refreshes run one after the other, so two answers are needed. The
             // first brings rows 1 to 3 and the second 1 to 2; ending with two rows shows that a
             // refresh replaces the list instead of adding to it.
             d.queue(Op::refresh);
             d.queue(Op::refresh);
             d.answer(numbers(1, 3), 1, 3, std::nullopt);
             d.answer(numbers(1, 2), 1, 2, std::nullopt);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 1, 1}));
             EXPECT_EQ(d.rows(), numbers(1, 2));
         }},
        {"a failed refresh keeps the rows and the metadata and shows the error", everyMember,
         [](PagingDriver& d) {
             firstPage(d, numbers(1, 3), 3);
             d.start(Op::refresh);
             d.fail(pagingOffline());
             EXPECT_EQ(d.rows(), numbers(1, 3));
             EXPECT_TRUE(d.hasMetadata());
             EXPECT_EQ(d.errorMessage(), "offline");
             EXPECT_FALSE(d.isRefreshing());
             EXPECT_FALSE(d.isLoading());
             // Kept in a local so that both iterators given to `std::count` come from the same
             // vector.
             const std::vector<std::string> lines = d.lines();
             EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR " + d.rules().failurePrefix + "offline"), 1);
         }},
        {"a cancelled request is shown and logged once as a cancellation", everyMember,
         [](PagingDriver& d) {
             d.start(Op::load);
             d.fail(std::make_exception_ptr(Architecture::CancellationError()));
             // Asserted, not expected, because the next check dereferences the optional.
             ASSERT_TRUE(d.errorMessage().has_value());
             EXPECT_TRUE(d.errorMessage()->starts_with("Operation cancelled: ")) << *d.errorMessage();
             const std::vector<std::string> lines = d.lines();
             EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR " + d.rules().failurePrefix + *d.errorMessage()), 1);
             // The one line must be the error counted above, so a cancellation may not leave a
             // second entry of some other kind.
             EXPECT_EQ(lines.size(), 1u);
         }},
        {"a next page number past the largest asks for nothing and ends the list", without(Departure::checkedPages),
         [](PagingDriver& d) {
             // The largest 64-bit number has no successor, and adding one would overflow. The full
             // page still promises more at first; only the attempt to go on finds that there is no
             // next number, sends nothing and ends the list.
             firstPage(d, numbers(1, 20), 0, std::nullopt, std::numeric_limits<std::int64_t>::max());
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(20);
             EXPECT_EQ(d.heldCount(), 0u);
             EXPECT_FALSE(d.hasMorePages());
         }},
        {"the UI-test mode serves its fixtures and a further page leaves them", [](PagingDriver& d) { return d.hasFixtures(); },
         [](PagingDriver& d) {
             // The mode is switched on before the first load. From then on the load, the next page
             // and the refresh must all leave the board untouched, and the refresh must not list
             // the fixtures twice.
             d.setUITestMode(true);
             d.start(Op::load);
             EXPECT_EQ(d.rows(), d.fixtureRows());
             EXPECT_FALSE(d.hasMorePages());
             EXPECT_TRUE(d.hasMetadata());
             d.startNext(d.fixtureRows().back());
             d.start(Op::refresh);
             EXPECT_EQ(d.rows(), d.fixtureRows());
             EXPECT_EQ(d.heldCount(), 0u);
             EXPECT_TRUE(d.requestedPages().empty());
         }},

        // Retry, by failure memory.
        {"retry repeats the failed request and does nothing without one",
         [](PagingDriver& d) {
             // Both conditions are needed: a member can remember the failed request and still load
             // the first page when nothing has failed, which has its own row below.
             return d.rules().failureMemory == Rules::FailureMemory::request && !d.departs(Departure::retryLoadsFirstPage);
         },
         [](PagingDriver& d) {
             d.start(Op::retry);
             EXPECT_EQ(d.heldCount(), 0u);
             firstPage(d, numbers(1, 20), 100);
             d.startNext(20);
             d.fail(pagingOffline());
             // The failed request was page 2, so the retry asks for 2 again and its rows join the
             // 20 already listed.
             d.start(Op::retry);
             d.answer(numbers(21, 40), 2, 100, std::nullopt);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2, 2}));
             EXPECT_EQ(d.rows(), numbers(1, 40));
         }},
        {"retry reloads page 1 unless a later page failed, which it loads again",
         [](PagingDriver& d) { return d.rules().failureMemory == Rules::FailureMemory::page; },
         [](PagingDriver& d) {
             d.start(Op::retry);
             EXPECT_TRUE(d.isLoading()) << "nothing failed: page 1";
             d.answer(numbers(1, 20), 1, 100, std::nullopt);
             d.start(Op::refresh);
             d.fail(pagingOffline());
             d.start(Op::retry);
             EXPECT_TRUE(d.isRefreshing()) << "a shown list reloads under the refresh indicator";
             d.answer(numbers(1, 20), 1, 100, std::nullopt);
             d.startNext(20);
             d.fail(pagingOffline());
             d.start(Op::retry);
             EXPECT_TRUE(d.isLoadingMore());
             d.answer(numbers(21, 40), 2, 100, std::nullopt);
             // In order: the retry with nothing failed, the refresh that fails, its retry, the
             // next page that fails, and its retry.
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 1, 1, 2, 2}));
             EXPECT_EQ(d.rows(), numbers(1, 40));
         }},
        {"retry asks again for the kind last requested, a first page when none was",
         [](PagingDriver& d) { return d.rules().failureMemory == Rules::FailureMemory::requestedKind; },
         [](PagingDriver& d) {
             d.start(Op::retry);
             d.answer(numbers(1, 20), 1, 100, std::nullopt);
             d.start(Op::requestNext);
             d.fail(pagingOffline());
             d.start(Op::retry);
             d.answer(numbers(21, 40), 2, 100, std::nullopt);
             // The remembered kind has to change from next to first here. If it stayed at next,
             // the last retry would ask for a further page and the list would not shrink from 40
             // rows back to 20.
             d.start(Op::requestFirst);
             d.fail(pagingOffline());
             d.start(Op::retry);
             d.answer(numbers(1, 20), 1, 100, std::nullopt);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 2, 2, 1, 1}));
             EXPECT_EQ(d.rows(), numbers(1, 20));
         }},

        // The other departures, one row each.
        {"more pages only below a present page count, else while fewer than the total are listed",
         [](PagingDriver& d) { return d.departs(Departure::countedMore); },
         [](PagingDriver& d) {
             // Without a page count the listed rows are compared with the total, and 20 is not
             // below 0. The same answer promises more under the shared rule.
             firstPage(d, numbers(1, 20), 0);
             EXPECT_FALSE(d.hasMorePages()) << "a full page promises nothing";
             d.start(Op::refresh);
             // A page count that is present wins even at 0: page 1 is not below 0, so the total of
             // 45 is not looked at. The next refresh drops the count, and 20 of 45 then promises
             // more.
             d.answer(numbers(1, 20), 1, 45, 0);
             EXPECT_FALSE(d.hasMorePages()) << "a page count of 0 decides";
             d.start(Op::refresh);
             d.answer(numbers(1, 20), 1, 45, std::nullopt);
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(20);
             d.answer(numbers(21, 40), 2, 45, std::nullopt);
             EXPECT_TRUE(d.hasMorePages());
             d.startNext(40);
             // 40 of 45 rows are listed, so by count alone more would follow. The empty page has
             // to end the list, or it would keep asking for pages that bring nothing.
             d.answer({}, 3, 45, std::nullopt);
             EXPECT_FALSE(d.hasMorePages()) << "a page with no rows ends the list";
             d.startNext(40);
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 1, 1, 2, 3}));
         }},
        {"an answer for another page is refused: nothing applied, the error shown and logged once",
         [](PagingDriver& d) { return d.departs(Departure::checkedPages); },
         [](PagingDriver& d) {
             d.start(Op::load);
             // Page 1 was requested and the answer reports page 2. The refusal counts as a failure
             // of the first page, which is why the retry below asks for page 1 again.
             d.answer(numbers(1, 3), 2, 3, std::nullopt);
             EXPECT_TRUE(d.rows().empty());
             EXPECT_FALSE(d.hasMetadata());
             const std::string refusal = "Validation error: The server returned a different page.";
             EXPECT_EQ(d.errorMessage(), refusal);
             const std::vector<std::string> lines = d.lines();
             EXPECT_EQ(std::count(lines.begin(), lines.end(), "ERROR " + d.rules().failurePrefix + refusal), 1);
             d.start(Op::retry);
             d.answer(numbers(1, 3), 1, 3, std::nullopt);
             EXPECT_EQ(d.rows(), numbers(1, 3));
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1, 1}));
         }},
        {"a retry with nothing failed loads the first page",
         [](PagingDriver& d) { return d.departs(Departure::retryLoadsFirstPage); },
         [](PagingDriver& d) {
             d.start(Op::retry);
             // Answering needs a held call, so this step relies on the retry having sent one.
             d.answer(numbers(1, 3), 1, 3, std::nullopt);
             EXPECT_EQ(d.rows(), numbers(1, 3));
             EXPECT_EQ(d.requestedPages(), (std::vector<std::int64_t>{1}));
         }},
        {"a first page keeps a shown list's metadata in view",
         [](PagingDriver& d) { return d.rules().resetClearing != Rules::ResetClearing::metadataOfEmptyList; },
         [](PagingDriver& d) {
             firstPage(d, {}, 0);
             // The refresh is left unanswered on purpose: the check is about what is visible while
             // it waits.
             d.start(Op::refresh);
             EXPECT_TRUE(d.hasMetadata());
         }},
        {"a first page clears an empty list's metadata at once",
         [](PagingDriver& d) { return d.rules().resetClearing == Rules::ResetClearing::metadataOfEmptyList; },
         [](PagingDriver& d) {
             firstPage(d, {}, 0);
             // The metadata goes when the request starts, not when it is answered, so the failure
             // below has nothing left to keep. Once two rows are listed, a refresh leaves the
             // metadata in place.
             d.start(Op::refresh);
             EXPECT_FALSE(d.hasMetadata());
             d.fail(pagingOffline());
             EXPECT_FALSE(d.hasMetadata());
             firstPage(d, numbers(1, 2), 2);
             d.start(Op::refresh);
             EXPECT_TRUE(d.hasMetadata());
         }},
        {"a refresh of a shown list raises the refresh indicator", [](PagingDriver& d) { return d.rules().refreshIndicator; },
         [](PagingDriver& d) {
             // A refresh of a list that shows nothing yet counts as a first load and raises the
             // loading flag. Only the second refresh, with two rows shown, raises the refresh
             // indicator.
             d.start(Op::refresh);
             EXPECT_TRUE(d.isLoading());
             EXPECT_FALSE(d.isRefreshing());
             d.answer(numbers(1, 2), 1, 2, std::nullopt);
             d.start(Op::refresh);
             EXPECT_TRUE(d.isRefreshing());
             EXPECT_FALSE(d.isLoading());
         }},
        {"every first page raises the first-page flag", [](PagingDriver& d) { return !d.rules().refreshIndicator; },
         [](PagingDriver& d) {
             firstPage(d, numbers(1, 2), 2);
             d.start(Op::refresh);
             EXPECT_TRUE(d.isLoading());
             EXPECT_FALSE(d.isRefreshing());
         }},
        {"a further page clears the error as it starts", [](PagingDriver& d) { return d.rules().furtherPageClearsError; },
         [](PagingDriver& d) {
             firstPage(d, numbers(1, 20), 100);
             d.startNext(20);
             d.fail(pagingOffline());
             // The failure keeps the promise of more pages, so the same row can ask again. The
             // error is checked while that second request is still awaited.
             d.startNext(20);
             EXPECT_EQ(d.errorMessage(), std::nullopt);
         }},
        {"a further page keeps the error until it succeeds", [](PagingDriver& d) { return !d.rules().furtherPageClearsError; },
         [](PagingDriver& d) {
             firstPage(d, numbers(1, 20), 100);
             d.startNext(20);
             d.fail(pagingOffline());
             d.startNext(20);
             EXPECT_EQ(d.errorMessage(), "offline");
             // The error survives the start of the new request and is cleared only by the answer,
             // which here is a short page of two rows.
             d.answer(numbers(21, 22), 2, 100, std::nullopt);
             EXPECT_EQ(d.errorMessage(), std::nullopt);
         }},
    };
    return table;
}

// The parameter is an index into `pagingMembers()`. That function is called again for the suite's
// size, in the test and for the test's name, so it must return the same order every time.
class AnalyticsPagedListMembers : public testing::TestWithParam<std::size_t> {};

TEST_P(AnalyticsPagedListMembers, FollowTheRuleAndTheirDepartures)
{
    // Held in a local because the structured binding below refers into it; binding to an element
    // of a temporary vector would dangle.
    const auto members = pagingMembers();
    const auto& [member, make] = members.at(GetParam());
    for (const Sequence& sequence : sequences()) {
        // A new driver for each sequence keeps rows, log lines and requested pages from leaking
        // into the next one. A fatal assertion ends only the sequence it is in, and the following
        // ones still run.
        std::unique_ptr<PagingDriver> driver = make();
        if (!sequence.applies(*driver)) {
            continue;
        }
        SCOPED_TRACE(member + ": " + sequence.name);
        sequence.run(*driver);
    }
}

// The range excludes its upper end, so the indexes run from 0 to one below the number of members.
INSTANTIATE_TEST_SUITE_P(EveryMember, AnalyticsPagedListMembers, testing::Range<std::size_t>(0, pagingMembers().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             const std::string member = pagingMembers().at(info.param).first;
                             std::string name;
                             for (char c : member) {
                                 // GoogleTest wants names of letters, digits and underscores, so
                                 // "episode viewers" becomes "episode_viewers". The cast matters
                                 // because `std::isalnum` is undefined for negative `char` values.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(AnalyticsPagedList, HasMoreTable)
{
    using List = AnalyticsPagedList<AdminUserWatchlistMoviesPage>;
    // `received` counts the rows of the answer as sent and `listed` the rows in the list
    // afterwards. They differ once there are several pages or repeated rows.
    struct Case {
        AnalyticsPageNumbers numbers;
        std::int64_t received;
        std::int64_t listed;
        bool expected;
    };
    // Page 2 of 2 ends the list despite a full page. Totals come next: 40 of 45 goes on, and 45 of
    // 45 ends it, with a page count of 0 ignored. With total 0 only exactly 20 rows promise more,
    // so 19 and 21 do not. Last, page 3 of 3 outranks a total of 1000.
    const Case cases[] = {
        {{2, 20, 0, 2}, 20, 40, false}, {{1, 20, 45, std::nullopt}, 20, 40, true}, {{1, 20, 45, 0}, 20, 45, false},
        {{1, 20, 0, std::nullopt}, 20, 20, true}, {{1, 20, 0, std::nullopt}, 19, 19, false},
        {{1, 20, 0, std::nullopt}, 21, 21, false}, {{3, 20, 1000, 3}, 20, 20, false},
    };
    for (const Case& c : cases) {
        // In the failure message -1 marks an absent page count, because 0 is a case of its own in
        // the table.
        EXPECT_EQ(List::computeHasMore(c.numbers, c.received, c.listed, 20), c.expected)
            << c.numbers.page << "/" << c.numbers.pageCount.value_or(-1) << " total " << c.numbers.total;
    }
}

} // namespace
} // namespace Vantrel::PagingTesting
