/*
 * Lets a test decide when and how each repository call of a detail model ends. The fakes turn
 * repository methods into named calls on one switchboard, and the harness runs the model on its
 * own loop and answers those calls by name. A test that needs to look at the model mid-action
 * calls start, then release or fail for the calls it waits on, then finish. An action that needs
 * no answer can go through send. The harness, the fakes and the use cases share the board and the
 * logger, so calls and log lines can be read back in order.
 */
#pragma once

// The world of the detail pages' screen models in tests: the real use cases over fake
// repositories whose calls wait on the home tests' switchboard until the test answers them, a
// manual clock, one recording logger for the model and its use cases, and a drivable main
// loop. The movie and show pages' calls share their names: "movie" / "show", "userState",
// "continueWatching", "ratings", "rate" (argument: the value), "unrate", "watchlistAdd" and
// "watchlistRemove".

#include "client/detail/detail_test_support.h"
#include "client/home/home_test_world.h"

#include "architecture/core/ManualClock.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/PlaybackDependencyKeys.h"
#include "client/app/WatchlistDependencyKeys.h"
#include "client/domain/repositories/RatingsRepository.h"

#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::DetailTesting {

using Architecture::Task;
using HomeTesting::Switchboard;

// Returns the exception instead of throwing it, so that callers write the throw themselves. The
// compiler then sees that their bodies end there and asks for no return value.
inline std::logic_error detailFakeUnused() { return std::logic_error("not used by the detail pages"); }

/// The catalog: "movie" answers `fetchMovie`, "show" `fetchShow`.
class FakeDetailCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    // The board is shared with the harness, which answers the calls this fake places on it.
    explicit FakeDetailCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // Forwards the board's task as it is. The argument text records the id and the locale, for
    // example "<id> locale=en-US", with "-" in place of an absent locale.
    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override
    {
        return board_->call<Movie>("movie", boost::uuids::to_string(id) + " locale=" + locale.value_or("-"));
    }
    Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override
    {
        return board_->call<Show>("show", boost::uuids::to_string(id) + " locale=" + locale.value_or("-"));
    }
    // This and the similar overrides below are plain functions, not coroutines, so the exception
    // leaves at the call itself and not when a task is awaited. A page that starts using one of
    // them fails at once instead of waiting for an answer nobody gives.
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw detailFakeUnused();
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw detailFakeUnused(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>, Locale) override
    {
        throw detailFakeUnused();
    }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw detailFakeUnused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw detailFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

/// "userState" and "continueWatching", for movies and shows.
class FakeDetailPersonalization final : public PersonalizationRepository {
public:
    using PersonalizationRepository::updateProgress;

    explicit FakeDetailPersonalization(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // The movie's id is not recorded, only the locale and whether a fresh answer was demanded, for
    // example "locale=en-US force=1". A test can therefore tell a forced reload from an ordinary
    // one.
    Task<MovieUserState> fetchMovieUserState(boost::uuids::uuid, Locale locale, bool forceRevalidation) override
    {
        return board_->call<MovieUserState>("userState", "locale=" + locale.value_or("-") +
                                                             " force=" + (forceRevalidation ? "1" : "0"));
    }
    // Shares the name "userState" with the movie call but waits for a ShowUserState, so a show
    // test has to release that type. Only the number of episode ids is recorded: three ids give
    // "episodes=3", whatever their order.
    Task<ShowUserState> fetchShowUserState(boost::uuids::uuid, std::vector<boost::uuids::uuid> episodeIDs, Locale locale,
                                           bool forceRevalidation) override
    {
        return board_->call<ShowUserState>("userState", "episodes=" + std::to_string(episodeIDs.size()) +
                                                            " locale=" + locale.value_or("-") +
                                                            " force=" + (forceRevalidation ? "1" : "0"));
    }
    Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) override
    {
        return board_->call<std::vector<ContinueWatchingItem>>("continueWatching", "locale=" + locale.value_or("-"));
    }
    // Has the same name and argument text as the movie version and differs only in the type of the
    // answer.
    Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) override
    {
        return board_->call<std::vector<ShowContinueWatchingItem>>("continueWatching", "locale=" + locale.value_or("-"));
    }
    Task<std::vector<HistoryEntry>> fetchHistory() override { throw detailFakeUnused(); }
    Task<HistoryEntry> updateProgress(boost::uuids::uuid, ProgressUpdateRequest) override { throw detailFakeUnused(); }
    Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override { throw detailFakeUnused(); }
    Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid, boost::uuids::uuid, ProgressUpdateRequest) override
    {
        throw detailFakeUnused();
    }
    Task<TrailerStreamSession> createTrailerPlaybackSession(std::string, std::optional<std::string>) override
    {
        throw detailFakeUnused();
    }

private:
    std::shared_ptr<Switchboard> board_;
};

/// "ratings", "rate" (argument: the value) and "unrate", for movies and shows.
class FakeDetailRatings final : public RatingsRepository {
public:
    explicit FakeDetailRatings(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // The board knows this call and the show version by the same name, so the page under test
    // decides which item type has to be released.
    Task<std::vector<RatedMovieItem>> fetchMovieRatings(Locale locale) override
    {
        return board_->call<std::vector<RatedMovieItem>>("ratings", "locale=" + locale.value_or("-"));
    }
    // Records the value and not the movie, so a test can check which rating was sent but not for
    // which id.
    Task<MovieRatingEntry> rateMovie(boost::uuids::uuid, RatingUpdateRequest request) override
    {
        return board_->call<MovieRatingEntry>("rate", std::to_string(request.value));
    }
    Task<void> removeMovieRating(boost::uuids::uuid) override { return unrate(); }
    Task<std::vector<RatedShowItem>> fetchShowRatings(Locale locale) override
    {
        return board_->call<std::vector<RatedShowItem>>("ratings", "locale=" + locale.value_or("-"));
    }
    Task<ShowRatingEntry> rateShow(boost::uuids::uuid, RatingUpdateRequest request) override
    {
        return board_->call<ShowRatingEntry>("rate", std::to_string(request.value));
    }
    Task<void> removeShowRating(boost::uuids::uuid) override { return unrate(); }

private:
    // Turns a held call with an answer into a task without one. The board needs a value to
    // release, so the test answers with a bool, which is dropped here. An error given instead
    // passes through the co_await to the caller.
    Task<void> unrate() { co_await board_->call<bool>("unrate", ""); }

    std::shared_ptr<Switchboard> board_;
};

/// "watchlistAdd" and "watchlistRemove", for movies and shows.
class FakeDetailWatchlist final : public WatchlistRepository {
public:
    explicit FakeDetailWatchlist(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    // The title's id is left out of the recorded arguments, which hold the locale alone.
    Task<WatchlistItem> addToWatchlist(UUID, Locale locale) override
    {
        return board_->call<WatchlistItem>("watchlistAdd", "locale=" + locale.value_or("-"));
    }
    Task<void> removeFromWatchlist(UUID) override { return remove(); }
    Task<ShowWatchlistItem> addToShowWatchlist(UUID, Locale locale) override
    {
        return board_->call<ShowWatchlistItem>("watchlistAdd", "locale=" + locale.value_or("-"));
    }
    Task<void> removeFromShowWatchlist(UUID) override { return remove(); }
    Task<std::vector<WatchlistItem>> fetchWatchlist(Locale) override { throw detailFakeUnused(); }
    Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale) override { throw detailFakeUnused(); }

private:
    // Movie and show removals both end here. As with unrate, the test releases a bool whose value
    // does not matter, and an error reaches the caller.
    Task<void> remove() { co_await board_->call<bool>("watchlistRemove", ""); }

    std::shared_ptr<Switchboard> board_;
};

/// A detail page's model over the fakes, driven on a run loop. A derived harness makes
/// `model` in `dependencies(board)`.
template <class Model>
struct DetailModelHarness {
    using Action = typename Model::Action;

    // Declared first, so it is built before the members that use it and destroyed after them.
    Architecture::RunLoop loop;
    // Built on the loop above, so the order of these two members must stay.
    Architecture::ScopedMainExecutor main{loop};
    // Starts at the home tests' fixed moment and moves only when a test moves it. The same object
    // is registered in dependencies, so moving it here moves the model's time too.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(HomeTesting::homeNow());
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Switchboard> board = std::make_shared<Switchboard>();
    // Null until the derived harness assigns it. Both send and start use it without a check, while
    // the destructor accepts null.
    std::shared_ptr<Model> model;

    DetailModelHarness() = default;
    // Copying is ruled out because the executor is tied to this object's own loop. Declaring the
    // copy constructor also removes the implicit default one, hence the defaulted constructor
    // above.
    DetailModelHarness(const DetailModelHarness&) = delete;
    DetailModelHarness& operator=(const DetailModelHarness&) = delete;
    ~DetailModelHarness()
    {
        // A use count above 1 means that something besides the harness, such as a running task,
        // still holds the model. Cancelling one call may lead the code to place another, so this
        // repeats until nothing is held. The 50 rounds of at most 20 ms bound the waiting to about
        // one second, so a stuck task cannot hang the test run.
        for (int round = 0; round < 50 && (board->heldCount() > 0 || (model && model.use_count() > 1)); ++round) {
            board->cancelAllHeld();
            // Ends the round early once no call is held and the harness has the last reference to
            // the model.
            loop.runUntil([&] { return board->heldCount() == 0 && (!model || model.use_count() == 1); },
                          std::chrono::milliseconds(20));
        }
        // Dropped here and not left to member destruction, so that work queued by the model's end
        // can still run on the live loop in the next step.
        model.reset();
        loop.runUntilIdle();
    }

    /// The use cases over the fakes of `calls`, the manual clock and the recording logger.
    Architecture::DependencyContext dependencies(const std::shared_ptr<Switchboard>& calls) const
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            // One catalog serves both movies and shows. The fakes report to the board passed in,
            // but release, fail, callNames and the destructor use the member board, so calls
            // placed on a different one are beyond their reach.
            const auto catalog = std::make_shared<FakeDetailCatalog>(calls);
            setMoviesUseCase(values, MoviesUseCase(catalog, logger));
            setShowsUseCase(values, ShowsUseCase(catalog, logger));
            setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<FakeDetailPersonalization>(calls), logger));
            setRatingsUseCase(values, RatingsUseCase(std::make_shared<FakeDetailRatings>(calls), logger));
            setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<FakeDetailWatchlist>(calls), logger));
            values.set<Architecture::ClockKey>(clock);
            values.set<Architecture::LoggerKey>(logger);
        });
    }

    void send(Action action)
    {
        // Goes through the model's action queue and runs the loop until the action ends, for up to
        // 20 s. Nothing answers the board meanwhile, so an action that waits for a held call needs
        // start, release and finish instead.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
        loop.runUntilIdle();
    }
    /// Starts an action outside the queue and runs until it waits for the fakes.
    Architecture::TaskHandle<void> start(Action action)
    {
        // Skipping the queue lets a test begin a second action while an earlier one still waits
        // for its answer.
        auto handle = Architecture::spawn(
            model->processActionInCurrentPipeline(std::move(action), Architecture::TelemetryActionOrigin::submitted),
            &loop);
        loop.runUntilIdle();
        return handle;
    }
    void finish(Architecture::TaskHandle<void>& handle)
    {
        // The calls the action waits for must be released first, because the loop alone cannot
        // answer them.
        Architecture::runUntilComplete(loop, handle.value(), std::chrono::seconds(20));
        loop.runUntilIdle();
    }
    template <class T>
    void release(const std::string& name, T value)
    {
        // The call may not have arrived yet, so the loop runs until it is held, for up to 10 s of
        // real time. A failed ASSERT returns from this helper only and the calling test goes on,
        // which is also why the helper returns void.
        ASSERT_TRUE(loop.runUntil([&] { return board->heldCount(name) > 0; }, std::chrono::seconds(10))) << name;
        ASSERT_TRUE(board->releaseWith(name, std::move(value))) << name;
        // Lets the code behind the answered call run on, so the test can check its effects right
        // after release.
        loop.runUntilIdle();
    }
    void fail(const std::string& name, std::exception_ptr error)
    {
        // Waits as release does, then makes the held call end with the error, which the use case
        // receives as if the repository had failed.
        ASSERT_TRUE(loop.runUntil([&] { return board->heldCount(name) > 0; }, std::chrono::seconds(10))) << name;
        ASSERT_TRUE(board->releaseWithError(name, std::move(error))) << name;
        loop.runUntilIdle();
    }
    /// The model's own lines ("INFO text", "ERROR text"), without the use cases'; without the
    /// download diagnostics ("OFFDL …") unless `withDownloadLines`.
    std::vector<std::string> modelLines(bool withDownloadLines) const
    {
        std::vector<std::string> lines;
        for (const auto& record : logger->records()) {
            // A line belongs to the model if its source path contains this folder, so moving the
            // model's source elsewhere would leave the result empty. The download prefix includes
            // its trailing space, so only the whole word "OFFDL" at the start counts.
            if (std::string_view(record.source.file).find("presentation/detail/") != std::string_view::npos &&
                (withDownloadLines || !record.message.starts_with("OFFDL "))) {
                lines.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
            }
        }
        return lines;
    }
    /// The names of the calls the fakes received, in order.
    std::vector<std::string> callNames() const
    {
        std::vector<std::string> names;
        for (const std::string& call : board->calls()) {
            // Cuts the arguments off at the first space, so "rate 4" becomes "rate". Without a
            // space, find returns npos and substr keeps the whole text.
            names.push_back(call.substr(0, call.find(' ')));
        }
        return names;
    }
};

} // namespace Vantrel::DetailTesting
