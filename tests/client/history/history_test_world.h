/*
 * Lets a test start an action on a history or watchlist model and answer the repository calls it
 * causes, by name, with a value or an error. The harness builds the model inside a dependency
 * context; its calls pass through a use case to a fake repository and stop at one board shared by
 * all fakes. Small builders supply the entries, pages and errors to answer with. The template
 * function at the end puts these together and runs either model through every pairing of
 * first-page outcomes.
 */
#pragma once

// The world of the personal hub's list models in tests: the real use cases over fake
// repositories whose calls wait on the home tests' switchboard until the test answers them,
// a manual clock, a recording logger for the model and another for the use cases, and a
// drivable main loop.

#include "client/switchboard_harness.h"

#include "architecture/presentation/Identifiers.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/presentation/history/HistoryViewModel.h"
#include "client/presentation/watchlist/WatchlistViewModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::HistoryTesting {

using Architecture::Task;
using HomeTesting::Switchboard;

inline std::string cursorText(const std::optional<std::string>& cursor) { return cursor.value_or("-"); }

/// "cursor=… limit=… locale=…" of a page request.
inline std::string pageArguments(const std::optional<std::string>& locale, std::int64_t limit,
                                 const std::optional<std::string>& cursor)
{
    // For example, a first page of two in English reads "cursor=- limit=2 locale=en". The
    // parameters keep the repositories' order, locale first, although the text starts with the
    // cursor.
    return "cursor=" + cursorText(cursor) + " limit=" + std::to_string(limit) + " locale=" + locale.value_or("-");
}

// Returned and not thrown, so that an unused override can throw it as its whole body and needs no
// return value.
inline std::logic_error listsFakeUnused() { return std::logic_error("not used by the personal hub's lists"); }

/// History pages ("moviePage", "showPage") on the switchboard.
class FakeHistoryPersonalization final : public PersonalizationRepository {
public:
    using PersonalizationRepository::updateProgress;

    explicit FakeHistoryPersonalization(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<UserCollectionPage<HistoryEntry>> fetchMovieHistoryPage(Locale locale, std::int64_t limit,
                                                                 std::optional<std::string> cursor) override
    {
        return board_->call<UserCollectionPage<HistoryEntry>>("moviePage", pageArguments(locale, limit, cursor));
    }
    Task<UserCollectionPage<ShowHistoryEntry>> fetchShowHistoryPage(Locale locale, std::int64_t limit,
                                                                    std::optional<std::string> cursor) override
    {
        return board_->call<UserCollectionPage<ShowHistoryEntry>>("showPage", pageArguments(locale, limit, cursor));
    }
    // A model that reaches for one of these fails at the call, instead of waiting on the board for
    // an answer that no test gives.
    Task<std::vector<HistoryEntry>> fetchHistory() override { throw listsFakeUnused(); }
    Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale) override { throw listsFakeUnused(); }
    // Overriding one overload hides the base's others of that name; the using line at the top of
    // the class keeps them visible.
    Task<HistoryEntry> updateProgress(boost::uuids::uuid, ProgressUpdateRequest) override { throw listsFakeUnused(); }
    Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override { throw listsFakeUnused(); }
    Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale) override { throw listsFakeUnused(); }
    Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid, boost::uuids::uuid, ProgressUpdateRequest) override
    {
        throw listsFakeUnused();
    }
    Task<TrailerStreamSession> createTrailerPlaybackSession(std::string, std::optional<std::string>) override
    {
        throw listsFakeUnused();
    }

private:
    // The harness passes the same board to every fake, so a test finds all calls in one place.
    std::shared_ptr<Switchboard> board_;
};

/// Movie and show details ("movieDetail", "showDetail" with the id) on the switchboard.
class FakeDetailCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    explicit FakeDetailCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override
    {
        // The argument text starts with the id, then names the locale, as in " locale=en", with
        // "-" when there is none.
        return board_->call<Movie>("movieDetail", AccountCoding::uuidText(id) + " locale=" + locale.value_or("-"));
    }
    Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override
    {
        return board_->call<Show>("showDetail", AccountCoding::uuidText(id) + " locale=" + locale.value_or("-"));
    }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw listsFakeUnused();
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw listsFakeUnused(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw listsFakeUnused();
    }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw listsFakeUnused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw listsFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

/// Watchlist pages ("moviePage", "showPage") and removals ("removeMovie", "removeShow" with the
/// id; answered with any value) on the switchboard.
class FakePagedWatchlists final : public WatchlistRepository {
public:
    explicit FakePagedWatchlists(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<UserCollectionPage<WatchlistItem>> fetchWatchlistPage(Locale locale, std::int64_t limit,
                                                               std::optional<std::string> cursor) override
    {
        // The page calls have the same names as in the history fake, which is what lets one table
        // of outcomes drive both models.
        return board_->call<UserCollectionPage<WatchlistItem>>("moviePage", pageArguments(locale, limit, cursor));
    }
    Task<UserCollectionPage<ShowWatchlistItem>> fetchShowWatchlistPage(Locale locale, std::int64_t limit,
                                                                       std::optional<std::string> cursor) override
    {
        return board_->call<UserCollectionPage<ShowWatchlistItem>>("showPage", pageArguments(locale, limit, cursor));
    }
    Task<void> removeFromWatchlist(UUID movieID) override
    {
        // The board answers with a value while a removal has none, so the bool is awaited and
        // dropped.
        co_await board_->call<bool>("removeMovie", AccountCoding::uuidText(movieID));
    }
    Task<void> removeFromShowWatchlist(UUID showID) override
    {
        co_await board_->call<bool>("removeShow", AccountCoding::uuidText(showID));
    }
    Task<std::vector<WatchlistItem>> fetchWatchlist(Locale) override { throw listsFakeUnused(); }
    Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale) override { throw listsFakeUnused(); }
    Task<WatchlistItem> addToWatchlist(UUID, Locale) override { throw listsFakeUnused(); }
    Task<ShowWatchlistItem> addToShowWatchlist(UUID, Locale) override { throw listsFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

// Values. `runtime` tells copies of one title apart.

inline HistoryEntry historyEntry(boost::uuids::uuid movieID, bool withMovie = true, std::int64_t runtime = 10)
{
    // An entry without its movie is the kind that enrichment completes through a detail request;
    // the default has one and needs no such call.
    std::optional<MovieListItem> movie;
    if (withMovie) {
        movie = MovieListItem(movieID, "Movie", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                              std::nullopt, std::nullopt, std::nullopt, std::nullopt, {});
    }
    return HistoryEntry(movieID, runtime, std::nullopt, std::nullopt, std::move(movie));
}
// The same byte gives the same id in each test. An item cached under such an id could be served to
// a later test in the process, so titles that get that far take their id from freshID instead.
inline HistoryEntry historyEntry(unsigned char movieID, bool withMovie = true, std::int64_t runtime = 10)
{
    return historyEntry(AccountTesting::uuidOf(movieID), withMovie, runtime);
}
inline ShowHistoryEntry showHistoryEntry(boost::uuids::uuid showID, boost::uuids::uuid episodeID, bool withShow = true,
                                         std::int64_t runtime = 10)
{
    std::optional<ShowListItem> show;
    if (withShow) {
        // The home tests' show comes with an id of its own, which is replaced so that the entry
        // and its show agree.
        show = HomeTesting::showItemWith(std::nullopt);
        show->id = showID;
    }
    // The episode id goes in twice, on the entry and in its summary, and has to be the same in
    // both.
    return ShowHistoryEntry(showID, episodeID, runtime, std::nullopt, std::nullopt,
                            ShowEpisodeSummary(episodeID, 1, 1, std::nullopt, std::nullopt), std::move(show));
}
inline ShowHistoryEntry showHistoryEntry(unsigned char showID, unsigned char episodeID, bool withShow = true,
                                         std::int64_t runtime = 10)
{
    return showHistoryEntry(AccountTesting::uuidOf(showID), AccountTesting::uuidOf(episodeID), withShow, runtime);
}
// The rating does here what the runtime does for history entries: a reloaded copy can be told from
// the one it replaces.
inline WatchlistItem watchlistItem(unsigned char movieID, std::int64_t rating = 1)
{
    WatchlistItem item = HomeTesting::watchlistEntry(movieID);
    item.myRating = rating;
    return item;
}
inline ShowWatchlistItem showWatchlistItem(unsigned char showID, std::int64_t rating = 1)
{
    ShowWatchlistItem item = HomeTesting::showWatchlistEntry(showID);
    item.myRating = rating;
    return item;
}

// The defaults make a last page. For a page that others follow, pass both a cursor and hasMore =
// true, since neither is derived from the other.
template <class Item>
UserCollectionPage<Item> page(std::vector<Item> items, std::optional<std::string> nextCursor = std::nullopt,
                              bool hasMore = false, UserCollectionPageOrigin origin = UserCollectionPageOrigin::versioned)
{
    return UserCollectionPage<Item>(1, std::move(items), std::move(nextCursor), hasMore, "r", origin);
}
// Equal to page() in all but the origin, so a difference in how a model treats the two can only
// come from that mark.
template <class Item>
UserCollectionPage<Item> legacyPage(std::vector<Item> items, std::optional<std::string> nextCursor = std::nullopt,
                                    bool hasMore = false)
{
    return page(std::move(items), std::move(nextCursor), hasMore, UserCollectionPageOrigin::legacyFallback);
}

/// Fresh ids, for titles that reach the process-wide history metadata cache.
inline boost::uuids::uuid freshID() { return Architecture::presentation::newUUID(); }

// Its text is the "offline" that follows "Movies: " or "Shows: " in the expected messages below.
inline std::exception_ptr offline() { return std::make_exception_ptr(Architecture::AppError::unknown("offline")); }
// A type of its own, not an AppError: the table below expects it to leave no message and no
// failure line.
inline std::exception_ptr cancelled() { return std::make_exception_ptr(Architecture::CancellationError()); }

/// A history or watchlist model in the world above, driven on a run loop.
template <class Model>
struct ListsHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    // The board, clock and loggers belong to the base and so exist before this body runs. They are
    // reached through this-> because the base depends on the template parameter.
    explicit ListsHarness(std::int64_t pageSize = 2, std::optional<std::string> locale = std::string("en"))
    {
        const auto context = Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setPlaybackUseCase(values,
                               PlaybackUseCase(std::make_shared<FakeHistoryPersonalization>(this->board), this->useCaseLogger));
            // Movies and shows each get their own catalogue object; as it holds nothing but the
            // board, the two behave as one.
            setMoviesUseCase(values, MoviesUseCase(std::make_shared<FakeDetailCatalog>(this->board), this->useCaseLogger));
            setShowsUseCase(values, ShowsUseCase(std::make_shared<FakeDetailCatalog>(this->board), this->useCaseLogger));
            setWatchlistUseCase(values,
                                WatchlistUseCase(std::make_shared<FakePagedWatchlists>(this->board), this->useCaseLogger));
            values.set<Architecture::ClockKey>(this->clock);
            values.set<Architecture::LoggerKey>(this->logger);
        });
        // Built inside the scope, because only there do the values set above apply. Locale and
        // page size are not dependencies and go in as plain arguments.
        this->model = context.scope([&] { return std::make_shared<Model>(locale, pageSize); });
    }
};

} // namespace Vantrel::HistoryTesting

namespace Vantrel::HistoryTesting {

/// One table for both list models: a full load over a filled model (one movie and one show,
/// each with a cursor, `errorMessage` "earlier"), each first page answered with a page (three
/// movies, two shows, no cursor), a failure or a cancelled request. `counts` reads what the
/// rails show; `loadedLine` is the line logged after every load that was not stopped, if any.
template <class Model, class FirstMovies, class NewMovies, class FirstShows, class NewShows, class Counts,
          class LoadedLine>
void checkFirstPageOutcomes(FirstMovies firstMovies, NewMovies newMovies, FirstShows firstShows, NewShows newShows,
                            Counts counts, const std::string& failurePrefix, LoadedLine loadedLine)
{
    // The trace below prints these as numbers: "movies 0, shows 2" is a movie page with a
    // cancelled show request.
    enum class Outcome { page, failure, cancellation };
    struct Case {
        Outcome movies;
        Outcome shows;
        std::optional<std::string> error; // `errorMessage` after the load
        const char* errorLine;            // what follows the failure prefix, or none
    };
    // All nine pairs. Failures replace the old message, movies before shows, one to a line.
    // Without a failure, "earlier" is cleared only if both pages came; a single cancellation is
    // enough to keep it.
    const std::vector<Case> cases{
        {Outcome::page, Outcome::page, std::nullopt, nullptr},
        {Outcome::page, Outcome::failure, "Shows: offline", "Shows: offline"},
        {Outcome::page, Outcome::cancellation, "earlier", nullptr},
        {Outcome::failure, Outcome::page, "Movies: offline", "Movies: offline"},
        {Outcome::failure, Outcome::failure, "Movies: offline\nShows: offline", "Movies: offline\nShows: offline"},
        {Outcome::failure, Outcome::cancellation, "Movies: offline", "Movies: offline"},
        {Outcome::cancellation, Outcome::page, "earlier", nullptr},
        {Outcome::cancellation, Outcome::failure, "Shows: offline", "Shows: offline"},
        {Outcome::cancellation, Outcome::cancellation, "earlier", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "movies " << static_cast<int>(row.movies) << ", shows "
                                        << static_cast<int>(row.shows));
        // A new world for each row, so that no entry, cursor, message or log line carries over.
        ListsHarness<Model> world;
        world.start(Model::Action::load());
        // The first pages must hold one entry each and promise more, because the checks below
        // expect a count of 1 and hasMore wherever the refresh brings no page.
        world.release("moviePage", firstMovies());
        world.release("showPage", firstShows());
        // Set by hand after the first load, so finding it later means the refresh left it alone.
        world.model->errorMessage.set("earlier");
        // Only lines written after this point are compared, which leaves out those of the first
        // load.
        const std::size_t linesBefore = world.lines().size();

        world.start(Model::Action::refresh());
        // The value is taken as auto because the two pages differ in type; for a failure or a
        // cancellation it is ignored.
        const auto answer = [&](const std::string& name, Outcome outcome, auto value) {
            if (outcome == Outcome::page) {
                world.release(name, value);
            } else {
                world.fail(name, outcome == Outcome::failure ? offline() : cancelled());
            }
        };
        answer("moviePage", row.movies, newMovies());
        answer("showPage", row.shows, newShows());

        // A list whose page did not come keeps its entries and its cursor; the new pages have
        // none, which ends paging.
        const auto [movieCount, showCount] = counts(*world.model);
        // Example: if movies fail and shows arrive, the counts are 1 and 2, movies can still be
        // paged and shows cannot.
        EXPECT_EQ(movieCount, row.movies == Outcome::page ? 3u : 1u);
        EXPECT_EQ(showCount, row.shows == Outcome::page ? 2u : 1u);
        EXPECT_EQ(world.model->moviePaging().hasMore, row.movies != Outcome::page);
        EXPECT_EQ(world.model->showPaging().hasMore, row.shows != Outcome::page);
        EXPECT_EQ(*world.model->errorMessage, row.error);
        std::vector<std::string> expected;
        // Two failures make one log line holding both messages with a line break inside, not two
        // lines. A cancellation adds none.
        if (row.errorLine) {
            expected.push_back("ERROR " + failurePrefix + row.errorLine);
        }
        // Worked out from the counts alone, so it is expected after a failed load too, and has to
        // follow the failure line. A model that logs no such line returns nothing here.
        if (std::optional<std::string> loaded = loadedLine(movieCount, showCount)) {
            expected.push_back(*loaded);
        }
        const std::vector<std::string> lines = world.lines();
        // Everything logged since the mark is compared, so an extra line or a wrong order fails as
        // well. The cast is there because iterator offsets are signed.
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore), lines.end()),
                  expected);
    }
}

} // namespace Vantrel::HistoryTesting
