/*
 * Holds back the replies behind the browse models so a test decides when each one arrives and what
 * it carries. A paged fetch goes through `held` to `wait`, which records the request as a `Call`
 * and suspends with its continuation stored in that record. The test finds the call by index, then
 * `answer`, `fail` or `cancel` writes the outcome into the record and `release` resumes the
 * coroutine, which rethrows the failure or builds a page from the stored counts. `BrowseWorld`
 * puts the real use cases over one such catalogue and runs the loop, so a test normally settles on
 * a number of waiting calls before it answers one.
 */
#pragma once

// The world of the browse screen models in tests: a catalogue whose every reply waits until the
// test releases it, the real catalogue use cases over it, a recording logger and a run loop as
// the main executor.

#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Spawn.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/repositories/CatalogRepository.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::BrowseTesting {

using Architecture::Task;

/// The id of item `index` of page `page` of the call numbered `call`: distinct everywhere.
inline boost::uuids::uuid itemID(std::size_t call, std::int64_t page, std::size_t index)
{
    // The bytes not set below stay zero, so equal arguments give equal ids. Call and page keep
    // their low 8 bits and the index its low 16, so ids are distinct for up to 256 calls, 256
    // pages and 65536 items a page. Call 1, page 2, index 300 gives the bytes 1, 2, 44, 1, since
    // 300 is 1 * 256 + 44.
    boost::uuids::uuid id{};
    id.data[0] = static_cast<std::uint8_t>(call);
    id.data[1] = static_cast<std::uint8_t>(page);
    id.data[2] = static_cast<std::uint8_t>(index);
    id.data[3] = static_cast<std::uint8_t>(index >> 8);
    return id;
}

inline MovieListItem movieItem(boost::uuids::uuid id)
{
    // Only the id differs between two of these items, so a test must tell them apart by id and not
    // by title.
    return MovieListItem(id, "Movie", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, {});
}

inline ShowListItem showItem(boost::uuids::uuid id)
{
    return ShowListItem(id, "Show", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, {});
}

// Only the first count varies; the others are fixed, so two statuses are different exactly when
// `movies` is.
inline LibraryStatus libraryStatusOf(std::int64_t movies) { return LibraryStatus(movies, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0); }

/// Every request waits until the test answers it with `answer`, `fail` or `cancel`; calls are
/// kept in the order they arrived, as "<requirement> <arguments>". Main thread only.
class HeldCatalog final : public CatalogRepository {
public:
    // One request and its outcome. `waiting` holds a continuation only between suspension and
    // release; `answered` turns true at release, whether the outcome is a page, a failure or a
    // cancellation. The counts and `failure` are written before the resume and read by the
    // coroutine after it.
    struct Call {
        std::string text;
        std::int64_t page = 0;
        std::optional<Architecture::Continuation<void>> waiting;
        bool answered = false;
        std::size_t itemCount = 0;
        std::int64_t pageCount = 0;
        std::exception_ptr failure;
    };

    // Calls are appended and not removed when answered, so an index taken once keeps naming the
    // same call. Answered calls therefore still show in `texts`, while `waitingCount` leaves them
    // out.
    std::deque<Call> calls;

    std::vector<std::string> texts() const
    {
        std::vector<std::string> result;
        for (const Call& call : calls) {
            result.push_back(call.text);
        }
        return result;
    }

    /// Calls still waiting for an answer.
    std::size_t waitingCount() const
    {
        std::size_t count = 0;
        for (const Call& call : calls) {
            count += call.waiting ? 1 : 0;
        }
        return count;
    }

    /// The oldest waiting call whose text starts with `prefix`; none when nothing waits.
    std::optional<std::size_t> oldestWaiting(const std::string& prefix = "") const
    {
        for (std::size_t index = 0; index < calls.size(); ++index) {
            // `rfind` with start position 0 can match only at the beginning, which makes it a
            // prefix test. The prefix "movie" would match "movies", "movieLibrary" and
            // "movieGenre" calls alike, so pass the full first word to pick one kind.
            if (calls[index].waiting && calls[index].text.rfind(prefix, 0) == 0) {
                return index;
            }
        }
        return std::nullopt;
    }

    /// A page of `itemCount` items (a status call ignores both counts).
    void answer(std::size_t index, std::size_t itemCount, std::int64_t pageCount)
    {
        // The counts go in before `release`, because the resumed coroutine reads them to build its
        // page. The index must name a call that still waits: `release` takes the continuation out
        // of `waiting` without checking that there is one.
        calls[index].itemCount = itemCount;
        calls[index].pageCount = pageCount;
        release(index);
    }
    void fail(std::size_t index, std::string description = "offline")
    {
        // The failure is stored here and not thrown: `wait` rethrows it inside the requesting
        // coroutine, so it reaches the use case as a failed fetch would.
        calls[index].failure = std::make_exception_ptr(Architecture::AppError::unknown(std::move(description)));
        release(index);
    }
    void cancel(std::size_t index)
    {
        // Cancellation takes the same path as a failure and differs only in the exception type, so
        // code under test can tell the two apart.
        calls[index].failure = std::make_exception_ptr(Architecture::CancellationError());
        release(index);
    }

    Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<MovieListPage>("movies " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale, MovieLibrarySort sort) override
    {
        // Each overload of `fetchMovies` records its own first word, followed here by the raw
        // value of the sort, so a test can see which overload was used and with which order.
        co_return co_await held<MovieListPage>("movieLibrary " + std::string(rawValue(sort)) + " " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchMovies(std::string genre, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<MovieListPage>("movieGenre " + genre + " " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<MovieListPage>("topMovies " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                       std::optional<AllMoviesSortMode>) override
    {
        // The sort mode is left out of the text, so calls that differ only in it look the same to
        // a test.
        co_return co_await held<MovieListPage>("allMovies " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<MovieListPage>("recentMovies " + args(page, per, locale), page);
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<MovieListPage>("latest " + args(page, per, locale), page);
    }
    // Not a coroutine: the error leaves the call itself, before a task is returned, and nothing is
    // added to `calls`. The same goes for `fetchShow` and `search`.
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw Architecture::AppError::notFound(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t page, Locale locale) override
    {
        // There is no page size to record, so the text says "per=0".
        co_return co_await held<MovieListPage>("trending " + args(page, 0, locale), page);
    }
    Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<ShowListPage>("shows " + args(page, per, locale), page);
    }
    Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale, ShowLibrarySort sort) override
    {
        co_return co_await held<ShowListPage>("showLibrary " + std::string(rawValue(sort)) + " " + args(page, per, locale), page);
    }
    Task<ShowListPage> fetchShows(std::string genre, std::int64_t page, std::int64_t per, Locale locale) override
    {
        co_return co_await held<ShowListPage>("showGenre " + genre + " " + args(page, per, locale), page);
    }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t> episodes,
                                                 Locale locale) override
    {
        // Absent numbers are written as 0, so the text cannot tell an absent page from page 0. The
        // unnamed third argument is not recorded.
        co_return co_await held<RecentEpisodesPage>(
            "recentShows " + args(page.value_or(0), per.value_or(0), locale) + " episodes=" + std::to_string(episodes.value_or(0)),
            page.value_or(0));
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw Architecture::AppError::notFound(); }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw Architecture::AppError::notFound();
    }
    Task<LibraryStatus> fetchLibraryStatus() override
    {
        // The index counts calls of every kind and becomes the movie count, which makes each
        // status reply recognisable: a status request that arrives after two other calls has index
        // 2 and reports 2 movies.
        const std::size_t index = co_await wait("status", 0);
        co_return libraryStatusOf(static_cast<std::int64_t>(index));
    }

private:
    static std::string args(std::int64_t page, std::int64_t per, const Locale& locale)
    {
        return "page=" + std::to_string(page) + " per=" + std::to_string(per) + " locale=" + locale.value_or("-");
    }

    void release(std::size_t index)
    {
        Call& call = calls[index];
        call.answered = true;
        // Moving out of the optional leaves it engaged, so it is reset as well. Both happen before
        // the resume, so code that runs because of it no longer sees this call as waiting.
        Architecture::Continuation<void> continuation = std::move(*call.waiting);
        call.waiting.reset();
        std::move(continuation).resume();
    }

    /// Waits for the answer; throws a failure given; returns the call's index.
    Task<std::size_t> wait(std::string text, std::int64_t page)
    {
        // The index is the position the new call is about to take. The call is recorded before the
        // suspension, so it is visible to the test by the time its continuation is stored.
        const std::size_t index = calls.size();
        Call call;
        call.text = std::move(text);
        call.page = page;
        calls.push_back(std::move(call));
        // `index` lives in this coroutine's frame, which stays in place during the suspension, so
        // the lambda may refer to it. `waiting` is filled here and not at the push, so a call
        // counts as waiting only once it can be resumed.
        co_await Architecture::withContinuation<void>(
            [&](Architecture::Continuation<void> continuation) { calls[index].waiting.emplace(std::move(continuation)); });
        if (calls[index].failure) {
            std::rethrow_exception(calls[index].failure);
        }
        co_return index;
    }

    template <class Page>
    Task<Page> held(std::string text, std::int64_t page)
    {
        // A failure leaves through this line, so the code below runs only for an answered call.
        const std::size_t index = co_await wait(std::move(text), page);
        const Call& call = calls[index];
        using Item = typename decltype(Page::items)::value_type;
        std::vector<Item> items;
        for (std::size_t item = 0; item < call.itemCount; ++item) {
            // The ids use the call's index as well as the page, so fetching the same page twice
            // gives different items, and a test can see which reply a model shows.
            items.push_back(makeItem<Item>(itemID(index, page, item)));
        }
        // The 20 and the 0 are fixed, whatever page size was asked for and however many items were
        // made; only the page and the page count follow the call.
        co_return Page(std::move(items), PageMetadata(page, 20, 0, call.pageCount));
    }

    template <class Item>
    static Item makeItem(boost::uuids::uuid id)
    {
        if constexpr (std::is_same_v<Item, MovieListItem>) {
            return movieItem(id);
        } else if constexpr (std::is_same_v<Item, ShowListItem>) {
            return showItem(id);
        } else {
            // Any other item type ends here, so a page with a new kind of item needs its own
            // branch above.
            return RecentEpisodesItem(showItem(id), {});
        }
    }
};

/// The window's dependency values over one held catalogue, and the loop that drives them.
struct BrowseWorld {
    // Declared first and so destroyed last, after this world has dropped its catalogue and
    // loggers.
    CatalogTesting::MainLoop main;
    std::shared_ptr<HeldCatalog> catalog = std::make_shared<HeldCatalog>();
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    /// The use cases log to a logger of their own, so `logger` holds the models' lines alone.
    std::shared_ptr<AccountTesting::RecordingLogger> useCaseLogger = std::make_shared<AccountTesting::RecordingLogger>();

    Architecture::DependencyContext dependencies() const
    {
        // Each call builds new use cases, but over the same catalogue, so requests from all
        // contexts of one world land in the same `calls`.
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            setMoviesUseCase(values, MoviesUseCase(catalog, useCaseLogger));
            setShowsUseCase(values, ShowsUseCase(catalog, useCaseLogger));
            setLibraryStatusUseCase(values, LibraryStatusUseCase(catalog, useCaseLogger));
            values.set<Architecture::LoggerKey>(logger);
        });
    }

    /// Runs the loop until `done` holds (false after 10 seconds).
    bool until(const std::function<bool()>& done) { return main.loop.runUntil(done, std::chrono::seconds(10)); }
    /// Runs the loop until the number of waiting calls is `count` and nothing else moves.
    bool settleWith(std::size_t count)
    {
        // Reaching the count is not enough, as work already queued may still send a request. With
        // `count` 1, a second request made during `runUntilIdle` raises the number to 2, and the
        // second comparison below turns the result false.
        const bool reached = until([&] { return catalog->waitingCount() == count; });
        main.loop.runUntilIdle();
        return reached && catalog->waitingCount() == count;
    }
};

} // namespace Vantrel::BrowseTesting
