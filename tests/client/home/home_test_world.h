/*
 * Lets a test decide what the home screen's repositories answer, and when. A request goes from the
 * model through a use case to a fake, which turns its arguments into text and calls the
 * Switchboard; there it is answered from a stored function or parked as a continuation. A parked
 * call leaves the board by a release or by cancellation, and the model notices only once the run
 * loop has run, which is why HomeHarness's helpers drive the loop after answering. The builders in
 * between make small values dated from homeNow(), so that they agree with the harness's manual
 * clock.
 */
#pragma once

// The world of a home screen model in tests: the real use cases over fake repositories whose
// calls are recorded and held on one switchboard until the test answers them (one by one, to
// force overlaps and finishing orders), a manual clock, a recording logger and a drivable main
// loop.

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Spawn.h"
#include "client/account_test_support.h"
#include "client/entities/show/show_test_support.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/domain/repositories/PersonalizationRepository.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "client/domain/repositories/WatchlistRepository.h"
#include "client/presentation/home/HomeViewModel.h"

#include <boost/uuid/uuid_io.hpp>

#include <any>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Vantrel::HomeTesting {

using Architecture::Continuation;
using Architecture::Task;
using AccountTesting::uuidOf;
using Date = Architecture::Date;
using SectionID = HomeBootstrapSectionID;
using SectionState = HomeBootstrapSectionState;

/// Every call the fakes receive, by name ("trending", "home", …) with its arguments as text.
/// A name with an automatic answer is answered at once; any other call waits until the test
/// releases it (oldest first) or its task is cancelled (it then fails with a cancellation).
/// Any thread may call or release.
class Switchboard {
public:
    /// A value (wrapped in `std::any`) or an error.
    using Reply = std::variant<std::any, std::exception_ptr>;

    // T must be exactly the type stored in the reply, because std::any_cast does not convert and
    // throws std::bad_any_cast on a mismatch. The "snapshot" call, for example, needs a
    // std::optional<HomeBootstrapResponse>, not a bare response.
    template <class T>
    Task<T> call(std::string name, std::string arguments)
    {
        std::any value = co_await exchange(std::move(name), std::move(arguments));
        co_return std::any_cast<T>(std::move(value));
    }

    // Applies to calls that arrive from now on; calls already held stay held. The function runs
    // while the board's mutex is locked, so it must not call the board itself, which would
    // deadlock.
    void answer(const std::string& name, std::function<Reply(const std::string& arguments)> reply)
    {
        std::lock_guard lock(mutex_);
        automatic_[name] = std::move(reply);
    }
    /// Calls of `name` wait for the test again.
    void hold(const std::string& name)
    {
        std::lock_guard lock(mutex_);
        automatic_.erase(name);
    }
    // The value is copied for each call, so one setting can answer any number of calls, and T has
    // to be copyable.
    template <class T>
    void answerWith(const std::string& name, T value)
    {
        answer(name, [value](const std::string&) { return Reply(std::any(value)); });
    }
    // Each call rethrows the same exception object; the pointer is shared, not cloned.
    void answerWithError(const std::string& name, std::exception_ptr error)
    {
        answer(name, [error](const std::string&) { return Reply(error); });
    }

    /// Answers the oldest held call of `name`; false when none waits.
    bool release(const std::string& name, Reply reply)
    {
        // The continuation is taken out under the lock but resumed after it is dropped. Resuming
        // may run code that calls the board again, and the mutex is not recursive.
        std::optional<Continuation<std::any>> continuation;
        {
            std::lock_guard lock(mutex_);
            // Keys rise with arrival, so the first match in the map is the oldest call of that
            // name.
            for (auto it = held_.begin(); it != held_.end(); ++it) {
                if (it->second.name == name) {
                    continuation = std::move(it->second.continuation);
                    held_.erase(it);
                    break;
                }
            }
        }
        // The reply is dropped, not kept for a later call. A test therefore has to wait until the
        // call is held before it answers.
        if (!continuation) {
            return false;
        }
        if (auto* error = std::get_if<std::exception_ptr>(&reply)) {
            {
                // Kept to the end: the reference counts of exceptions are invisible to the
                // thread checker, so the last one is not released here while a pool thread
                // may still read the error.
                std::lock_guard lock(mutex_);
                keptErrors_.push_back(*error);
            }
            continuation->resumeThrowing(*error);
        } else {
            continuation->resume(std::get<std::any>(std::move(reply)));
        }
        return true;
    }
    template <class T>
    bool releaseWith(const std::string& name, T value)
    {
        return release(name, Reply(std::any(std::move(value))));
    }
    bool releaseWithError(const std::string& name, std::exception_ptr error) { return release(name, Reply(error)); }

    /// Fails every held call with a cancellation error.
    void cancelAllHeld()
    {
        // The whole map is swapped out first, so the lock is not held while tasks resume. Calls
        // made in response land in the now empty map and stay held, so one pass may not be enough;
        // the harness's destructor repeats it.
        std::map<std::uint64_t, Held> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(held_);
        }
        for (auto& [id, held] : taken) {
            held.continuation.resumeThrowing(Architecture::CancellationError());
        }
    }

    std::size_t heldCount(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& [id, held] : held_) {
            count += held.name == name ? 1 : 0;
        }
        return count;
    }
    // Counts the held calls of every name together; zero means that nothing is parked on the
    // board.
    std::size_t heldCount() const
    {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    /// The arguments of the held calls of `name`, oldest first.
    std::vector<std::string> heldArguments(const std::string& name) const
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> result;
        for (const auto& [id, held] : held_) {
            if (held.name == name) {
                result.push_back(held.arguments);
            }
        }
        return result;
    }
    /// "name arguments" of every call so far, in the order they arrived.
    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so the caller can walk through it while other
        // threads add calls.
        return calls_;
    }
    std::vector<std::string> calls(const std::string& name) const
    {
        std::vector<std::string> result;
        // calls() takes the lock itself, so this overload must not hold it.
        for (const std::string& call : calls()) {
            // The added space keeps a name from matching longer ones: "home" does not pick up
            // "homePrimary limit=20". The equality test catches calls recorded without arguments.
            if (call.starts_with(name + " ") || call == name) {
                result.push_back(call);
            }
        }
        return result;
    }

private:
    // A parked call. Its continuation must be resumed exactly once, and whoever removes the entry
    // from held_ takes on that duty.
    struct Held {
        std::string name;
        std::string arguments;
        Continuation<std::any> continuation;
    };

    // Recording the call, looking for an automatic answer and drawing an ID happen under one lock,
    // so the order of IDs agrees with the order in calls_. The answer is only copied out there;
    // throwing or returning it waits until the lock is released.
    Task<std::any> exchange(std::string name, std::string arguments)
    {
        std::optional<Reply> automatic;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(arguments.empty() ? name : name + " " + arguments);
            if (auto found = automatic_.find(name); found != automatic_.end()) {
                automatic.emplace(found->second(arguments));
            } else {
                // IDs start at 1, so the 0 above stands for a call that was answered automatically
                // and has no entry to cancel.
                id = ++lastID_;
            }
        }
        if (automatic) {
            if (auto* error = std::get_if<std::exception_ptr>(&*automatic)) {
                std::rethrow_exception(*error);
            }
            co_return std::get<std::any>(std::move(*automatic));
        }
        // The ID is drawn before waiting starts, so the cancellation handler can name the entry
        // even if it fires before the entry exists.
        co_return co_await Architecture::withTaskCancellationHandler(
            wait(id, std::move(name), std::move(arguments)), [this, id] { cancel(id); });
    }

    Task<std::any> wait(std::uint64_t id, std::string name, std::string arguments)
    {
        // The lambda refers to the coroutine's own parameters, which live in its frame and stay
        // valid while it is suspended.
        co_return co_await Architecture::withContinuation<std::any>([&](Continuation<std::any> continuation) {
            std::unique_lock lock(mutex_);
            // Cancellation may come before the entry is stored; cancel() then finds nothing and
            // returns, and the call would wait forever. Checking under the same mutex closes that
            // gap: an earlier cancellation is seen here, and a later one finds the stored entry.
            if (Architecture::isCurrentTaskCancelled()) {
                // Unlocked before resuming for the same reason as in release(): the resumed code
                // may call the board.
                lock.unlock();
                continuation.resumeThrowing(Architecture::CancellationError());
                return;
            }
            held_.emplace(id, Held{std::move(name), std::move(arguments), std::move(continuation)});
        });
    }

    void cancel(std::uint64_t id)
    {
        std::optional<Continuation<std::any>> continuation;
        {
            std::lock_guard lock(mutex_);
            auto found = held_.find(id);
            // Either a release has already taken the call, and its answer stands, or the call is
            // not stored yet, and wait() will notice the cancellation.
            if (found == held_.end()) {
                return;
            }
            continuation = std::move(found->second.continuation);
            held_.erase(found);
        }
        continuation->resumeThrowing(Architecture::CancellationError());
    }

    // Guards every member below. It is mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, std::function<Reply(const std::string&)>> automatic_;
    // Ordered by ID and hence by arrival; release() and heldArguments() rely on this for "oldest
    // first".
    std::map<std::uint64_t, Held> held_;
    std::vector<std::string> calls_;
    std::vector<std::exception_ptr> keptErrors_;
    std::uint64_t lastID_ = 0;
};

// A missing locale is written as "-", so the text "locale=-" shows that none was passed.
inline std::string homeLocaleText(const std::optional<std::string>& locale) { return locale.value_or("-"); }

// The fakes' unused methods are plain functions, not coroutines, so this error leaves the call
// itself and not a task. An unexpected request thus fails at once, without being recorded or held.
inline std::logic_error homeFakeUnused() { return std::logic_error("not used by the home screen"); }

// Only the trending and recent lists reach the board. The using declarations keep base class
// overloads visible that the overrides of the same name would otherwise hide.
class FakeCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    explicit FakeCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<MovieListPage> fetchTrendingMovies(std::int64_t page, Locale locale) override
    {
        // Page 1 in "en-US" is recorded as "trending page=1 locale=en-US". Tests compare this
        // text, so its wording and the order of its parts are part of the contract.
        return board_->call<MovieListPage>("trending", "page=" + std::to_string(page) + " locale=" +
                                                           homeLocaleText(locale));
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t page, std::int64_t per, Locale locale) override
    {
        return board_->call<MovieListPage>("recent", "page=" + std::to_string(page) + " per=" + std::to_string(per) +
                                                         " locale=" + homeLocaleText(locale));
    }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw homeFakeUnused();
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw homeFakeUnused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw homeFakeUnused(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw homeFakeUnused();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw homeFakeUnused(); }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw homeFakeUnused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw homeFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

/// "sections=a,b limit=N force=0|1 locale=…" for a home request.
inline std::string homeRequestText(const std::set<SectionID>& sections, std::int64_t limit, bool force,
                                   const std::optional<std::string>& locale)
{
    std::string text = "sections=";
    for (SectionID id : sections) {
        // The text ends in "=" only before the first section, so that one gets no comma. Names
        // come in the set's order, whatever order they were inserted in, and an empty set leaves
        // nothing after "sections=".
        text += (text.back() == '=' ? "" : ",") + std::string(rawValue(id));
    }
    return text + " limit=" + std::to_string(limit) + " force=" + (force ? "1" : "0") + " locale=" +
           homeLocaleText(locale);
}

// Covers the stored snapshot, the home waves and the separate continue-watching request; the other
// methods throw.
class FakePersonalization final : public PersonalizationRepository {
public:
    using PersonalizationRepository::updateProgress;

    explicit FakePersonalization(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<SharedHomeBootstrapResponse> cachedHomeSnapshot(Locale locale) override
    {
        // The board carries a plain optional, which is easier for tests to supply; it is turned
        // into the shared pointer here. An empty optional becomes a null pointer, meaning that no
        // snapshot is stored.
        std::optional<HomeBootstrapResponse> snapshot =
            co_await board_->call<std::optional<HomeBootstrapResponse>>("snapshot", "locale=" + homeLocaleText(locale));
        co_return snapshot ? std::make_shared<const HomeBootstrapResponse>(std::move(*snapshot)) : nullptr;
    }
    // One marker section decides the name, and trendingMovies is looked at first. A set with both
    // trendingMovies and movieWatchlist is therefore "homePrimary", and one with neither, even an
    // empty one, is "homeRecommendations".
    Task<HomeBootstrapResponse> fetchHomeSections(std::set<SectionID> sections, Locale locale, std::int64_t limit,
                                                  bool forceRevalidation) override
    {
        // Named by wave: "homePrimary", "homeWatchlists" or "homeRecommendations".
        const char* name = sections.contains(SectionID::trendingMovies)   ? "homePrimary"
                           : sections.contains(SectionID::movieWatchlist) ? "homeWatchlists"
                                                                          : "homeRecommendations";
        return board_->call<HomeBootstrapResponse>(name, homeRequestText(sections, limit, forceRevalidation, locale));
    }
    // The row's own request, recorded under a different name from the continue-watching section
    // inside "homePrimary", so a test can tell which way the row was loaded.
    Task<std::vector<UnifiedContinueWatchingItem>> fetchUnifiedContinueWatching(Locale locale) override
    {
        return board_->call<std::vector<UnifiedContinueWatchingItem>>("continueWatching",
                                                                      "locale=" + homeLocaleText(locale));
    }
    Task<std::vector<HistoryEntry>> fetchHistory() override { throw homeFakeUnused(); }
    Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale) override { throw homeFakeUnused(); }
    Task<HistoryEntry> updateProgress(boost::uuids::uuid, ProgressUpdateRequest) override { throw homeFakeUnused(); }
    Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override { throw homeFakeUnused(); }
    Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale) override { throw homeFakeUnused(); }
    Task<ShowHistoryEntry> updateProgress(boost::uuids::uuid, boost::uuids::uuid, ProgressUpdateRequest) override
    {
        throw homeFakeUnused();
    }
    Task<TrailerStreamSession> createTrailerPlaybackSession(std::string, std::optional<std::string>) override
    {
        throw homeFakeUnused();
    }

private:
    std::shared_ptr<Switchboard> board_;
};

// The two lists are separate calls here, unlike the single "homeWatchlists" wave, so a test can
// finish them in either order.
class FakeWatchlists final : public WatchlistRepository {
public:
    explicit FakeWatchlists(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<std::vector<WatchlistItem>> fetchWatchlist(Locale locale) override
    {
        return board_->call<std::vector<WatchlistItem>>("watchlist", "locale=" + homeLocaleText(locale));
    }
    Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale locale) override
    {
        return board_->call<std::vector<ShowWatchlistItem>>("showWatchlist", "locale=" + homeLocaleText(locale));
    }
    Task<WatchlistItem> addToWatchlist(UUID, Locale) override { throw homeFakeUnused(); }
    Task<void> removeFromWatchlist(UUID) override { throw homeFakeUnused(); }
    Task<ShowWatchlistItem> addToShowWatchlist(UUID, Locale) override { throw homeFakeUnused(); }
    Task<void> removeFromShowWatchlist(UUID) override { throw homeFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

// Besides the two lists, feedback goes through the board as well, so a test can look at the model
// while feedback is still on its way and then let it succeed or fail.
class FakeRecommendations final : public RecommendationsRepository {
public:
    explicit FakeRecommendations(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t> limit,
                                                             std::optional<std::string> locale, bool includeReasons,
                                                             bool refresh) override
    {
        return board_->call<MovieRecommendationResponse>("recommendedMovies",
                                                         listArguments(limit, locale, includeReasons, refresh));
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t> limit,
                                                           std::optional<std::string> locale, bool includeReasons,
                                                           bool refresh) override
    {
        return board_->call<ShowRecommendationResponse>("recommendedShows",
                                                        listArguments(limit, locale, includeReasons, refresh));
    }
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid movieID,
                                                           RecommendationFeedbackValue feedback) override
    {
        return board_->call<RecommendationFeedbackResponse>("movieFeedback", feedbackArguments(movieID, feedback));
    }
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid showID,
                                                          RecommendationFeedbackValue feedback) override
    {
        return board_->call<RecommendationFeedbackResponse>("showFeedback", feedbackArguments(showID, feedback));
    }
    Task<RecommendationPreferencesPayload> fetchPreferences() override { throw homeFakeUnused(); }
    Task<RecommendationPreferencesPayload> savePreferences(RecommendationPreferencesPayload) override
    {
        throw homeFakeUnused();
    }
    Task<void> clearPreferences() override { throw homeFakeUnused(); }
    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest) override
    {
        throw homeFakeUnused();
    }

private:
    static std::string listArguments(std::optional<std::int64_t> limit, const std::optional<std::string>& locale,
                                     bool includeReasons, bool refresh)
    {
        // A limit of 20 for "en-US" with reasons and no refresh reads "limit=20 locale=en-US
        // includeReasons=1 refresh=0"; a missing limit is written as "-".
        return "limit=" + (limit ? std::to_string(*limit) : std::string("-")) + " locale=" + homeLocaleText(locale) +
               " includeReasons=" + (includeReasons ? "1" : "0") + " refresh=" + (refresh ? "1" : "0");
    }
    static std::string feedbackArguments(boost::uuids::uuid id, RecommendationFeedbackValue feedback)
    {
        // The feedback is written as its enum number, so reordering the enum changes the text that
        // tests compare.
        return boost::uuids::to_string(id) + " " + std::to_string(static_cast<int>(feedback));
    }

    std::shared_ptr<Switchboard> board_;
};

// Values.

/// 2024-03-01 10:00:00 UTC, the manual clock's start.
inline Date homeNow() { return Date(std::chrono::seconds(1709287200)); }
// homeNowPlus(300) is 1709287500 and homeNowPlus(3600) is 1709290800, the limits section() uses by
// default. A negative argument gives a time before the clock's start.
inline Date homeNowPlus(std::int64_t seconds) { return homeNow() + std::chrono::seconds(seconds); }

// An empty id builds a movie without an identifier, for tests of how the model treats items it
// cannot identify.
inline MovieListItem movieItem(std::optional<unsigned char> id, std::string title = "Movie")
{
    return MovieListItem(id ? std::optional<boost::uuids::uuid>(uuidOf(*id)) : std::nullopt, std::move(title),
                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, std::nullopt,
                         std::nullopt, std::nullopt, {});
}
// Order and duplicates are kept as given, so a list with a repeated movie can be built on purpose.
inline std::vector<MovieListItem> movieItems(std::initializer_list<unsigned char> ids)
{
    std::vector<MovieListItem> items;
    for (unsigned char id : ids) {
        items.push_back(movieItem(id));
    }
    return items;
}
inline MovieListPage moviePage(std::vector<MovieListItem> items, std::int64_t page = 1, std::int64_t pageCount = 1)
{
    // The count is taken before the items are moved away. It is also given as the total, so the
    // total covers this page only: two items with a pageCount of 3 still give a total of 2.
    const auto count = static_cast<std::int64_t>(items.size());
    return MovieListPage(std::move(items), PageMetadata(page, 20, count, pageCount));
}
// The same number identifies the entry and the movie inside it, so the two cannot disagree.
inline UnifiedContinueWatchingItem continueWatchingMovie(unsigned char id)
{
    return UnifiedContinueWatchingItem::movie(ContinueWatchingItem(uuidOf(id), 12, std::nullopt, std::nullopt, movieItem(id)));
}
inline WatchlistItem watchlistEntry(unsigned char movieID)
{
    return WatchlistItem(uuidOf(movieID), std::nullopt, std::nullopt, movieItem(movieID));
}
// Starts from the shared minimal show and replaces only the id and the title; as with movieItem(),
// an empty id means no identifier.
inline ShowListItem showItemWith(std::optional<unsigned char> id, std::string title = "Show")
{
    ShowListItem show = ShowTesting::minimalShowItem();
    show.id = id ? std::optional<boost::uuids::uuid>(uuidOf(*id)) : std::nullopt;
    show.title = std::move(title);
    return show;
}
inline ShowWatchlistItem showWatchlistEntry(unsigned char showID)
{
    return ShowWatchlistItem(uuidOf(showID), std::nullopt, std::nullopt, showItemWith(showID));
}
inline RecommendationResponseMetadata recommendationMetadata()
{
    return RecommendationResponseMetadata(homeNow(), std::nullopt, false, "s", std::nullopt, std::nullopt, 1);
}
// The rank is passed in and not taken from the position in a list, so a test can supply ranks that
// are out of order or repeated.
inline MovieRecommendationItem recommendedMovie(std::int64_t rank, std::optional<unsigned char> id,
                                                std::string title = "Movie")
{
    return MovieRecommendationItem(rank, 0.5, std::nullopt, {}, std::nullopt, movieItem(id, std::move(title)));
}
inline ShowRecommendationItem recommendedShow(std::int64_t rank, std::optional<unsigned char> id,
                                              std::string title = "Show")
{
    return ShowRecommendationItem(rank, 0.5, std::nullopt, {}, std::nullopt, showItemWith(id, std::move(title)));
}
inline MovieRecommendationResponse movieRecommendations(std::vector<MovieRecommendationItem> items)
{
    return MovieRecommendationResponse(std::move(items), recommendationMetadata());
}
inline ShowRecommendationResponse showRecommendations(std::vector<ShowRecommendationItem> items)
{
    return ShowRecommendationResponse(std::move(items), recommendationMetadata());
}
// Item is deduced from the vector, so movie and show watchlists are wrapped by the same code.
template <class Item>
UserCollectionPage<Item> collectionPage(std::vector<Item> items)
{
    return UserCollectionPage<Item>(1, std::move(items), std::nullopt, false, "r", UserCollectionPageOrigin::versioned);
}
// The reply is fixed, movie and interested, whatever was sent and for shows too. What the model
// really sent is found in the board's recorded arguments.
inline RecommendationFeedbackResponse feedbackRecorded()
{
    return RecommendationFeedbackResponse(RecommendationMediaType::movie, std::nullopt, std::nullopt,
                                          RecommendationFeedbackValue::interested, std::nullopt);
}

/// A section with the given state and value, fresh for 300 s and showable for 3,600 s from
/// `homeNow()` unless told otherwise.
template <class Value>
HomeBootstrapSection<Value> section(std::optional<Value> value, SectionState state = SectionState::fresh,
                                    std::optional<HomeBootstrapFreshness> freshness =
                                        HomeBootstrapFreshness(homeNow(), homeNowPlus(300), homeNowPlus(3600), "s"),
                                    std::optional<HomeBootstrapFailure> error = std::nullopt)
{
    // Nothing is derived or checked here: a fresh section without a value, or a failed one without
    // an error, can be built, so the caller has to pass a combination that makes sense.
    return HomeBootstrapSection<Value>(state, std::move(value), std::move(freshness), std::move(error));
}
inline HomeBootstrapResponse homeResponse(HomeBootstrapSections sections)
{
    // The locale is in lower case, although the harness's model asks for "en-US" by default.
    return HomeBootstrapResponse(1, homeNow(), "en-us", HomeBootstrapResponse::AccountScope::authenticated, "h",
                                 std::move(sections));
}
// Fills the three sections of the primary wave and leaves the others as they are by default.
// Trending is wrapped as a single page, while recent is passed as a whole page so that a test can
// choose its page count.
inline HomeBootstrapSections primarySections(std::vector<MovieListItem> trending,
                                             std::vector<UnifiedContinueWatchingItem> continueWatching,
                                             MovieListPage recent)
{
    HomeBootstrapSections sections;
    // The type is spelled out because the argument is a bare page; Value could not be deduced from
    // it, only from a std::optional.
    sections.trendingMovies = section<MovieListPage>(moviePage(std::move(trending)));
    sections.continueWatching = section<std::vector<UnifiedContinueWatchingItem>>(std::move(continueWatching));
    sections.recentMovies = section<MovieListPage>(std::move(recent));
    return sections;
}
inline HomeBootstrapSections watchlistSections(std::vector<WatchlistItem> movies, std::vector<ShowWatchlistItem> shows)
{
    HomeBootstrapSections sections;
    // Wrapping the page in std::optional lets Value be deduced, so the long page type need not be
    // written.
    sections.movieWatchlist = section(std::optional(collectionPage(std::move(movies))));
    sections.showWatchlist = section(std::optional(collectionPage(std::move(shows))));
    return sections;
}
inline HomeBootstrapSections recommendationSections(std::vector<MovieRecommendationItem> movies,
                                                    std::vector<ShowRecommendationItem> shows)
{
    HomeBootstrapSections sections;
    sections.recommendedMovies = section(std::optional(movieRecommendations(std::move(movies))));
    sections.recommendedShows = section(std::optional(showRecommendations(std::move(shows))));
    return sections;
}


// This and the two helpers below return exception pointers, the form in which the board's replies
// and the harness's fail() take errors.
inline std::exception_ptr networkFailure(const std::string& text)
{
    return std::make_exception_ptr(Architecture::AppError::network(text));
}
inline std::exception_ptr cancellation() { return std::make_exception_ptr(Architecture::CancellationError()); }
inline std::exception_ptr unsupportedContract()
{
    return std::make_exception_ptr(VersionedPersonalizationContractError::unsupported());
}

/// The home model's use cases over the fakes of `board`, with `clock` and `logger`.
inline Architecture::DependencyContext homeDependencies(const std::shared_ptr<Switchboard>& board,
                                                        const std::shared_ptr<Architecture::ManualClock>& clock,
                                                        const std::shared_ptr<AccountTesting::RecordingLogger>& logger)
{
    // The four fakes share one board, so its call list shows the order of requests across
    // repositories. The use cases and the model also share one logger, which is why modelLines()
    // has to filter.
    return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
        setMoviesUseCase(values, MoviesUseCase(std::make_shared<FakeCatalog>(board), logger));
        setPlaybackUseCase(values, PlaybackUseCase(std::make_shared<FakePersonalization>(board), logger));
        setWatchlistUseCase(values, WatchlistUseCase(std::make_shared<FakeWatchlists>(board), logger));
        setRecommendationsUseCase(values, RecommendationsUseCase(std::make_shared<FakeRecommendations>(board), logger));
        values.set<Architecture::ClockKey>(clock);
        values.set<Architecture::LoggerKey>(logger);
    });
}

/// A home model in the world above, driven on a run loop.
struct HomeHarness {
    // The loop is declared before the executor that refers to it and before the model. Members are
    // destroyed in reverse order, so the loop outlives both.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    // Time stands at homeNow() until the test moves it, so sections dated by the builders do not
    // age by themselves.
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>(homeNow());
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Switchboard> board = std::make_shared<Switchboard>();
    std::shared_ptr<HomeViewModel> model;

    explicit HomeHarness(std::optional<std::string> locale = std::string("en-US"),
                         std::optional<std::int64_t> recentPageSize = std::nullopt)
    {
        // The board, clock and logger have their initial values before this body runs, so the
        // context can be built from them here.
        model = dependencies().scope([&] { return std::make_shared<HomeViewModel>(locale, recentPageSize); });
    }
    // A use count above one means that something, such as a running task, still holds the model.
    // The steps repeat because a cancelled call can lead to another one; 50 rounds of at most 20
    // ms bound the waiting to about a second.
    ~HomeHarness()
    {
        // Whatever still waits ends as cancelled, so no task outlives the test.
        for (int round = 0; round < 50 && (board->heldCount() > 0 || model.use_count() > 1); ++round) {
            board->cancelAllHeld();
            loop.runUntil([&] { return board->heldCount() == 0 && model.use_count() == 1; },
                          std::chrono::milliseconds(20));
        }
        // The harness gives up its own reference first, and the loop then runs whatever that
        // leaves queued.
        model.reset();
        quiesce();
    }

    // Each call builds a new context over the same board, clock and logger, so a test can create a
    // second model that shares them.
    Architecture::DependencyContext dependencies() const { return homeDependencies(board, clock, logger); }

    /// Sends an action through the queue and waits until it has been handled.
    void send(HomeAction action)
    {
        // The test cannot answer calls while this waits, so those the action depends on need
        // automatic answers beforehand. Use start() when a call has to be held midway. The wait is
        // limited to 20 seconds.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)), std::chrono::seconds(20));
        quiesce();
    }
    /// Starts handling an action at once, outside the queue (as the view's lifecycle does), so
    /// several loads can overlap.
    Architecture::TaskHandle<void> start(HomeAction action)
    {
        // Returns without waiting for the action to end; the test moves it forward with held(),
        // release() or quiesce().
        return Architecture::spawn(
            model->processActionInCurrentPipeline(std::move(action), Architecture::TelemetryActionOrigin::submitted),
            &loop);
    }
    bool until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        return loop.runUntil(condition, timeout);
    }
    /// Runs until `name` has `count` held calls.
    bool held(const std::string& name, std::size_t count = 1)
    {
        // More calls than asked for also satisfy this; use heldCount() on the board to check an
        // exact number.
        return until([&] { return board->heldCount(name) >= count; });
    }
    /// Lets answered calls come back to the main loop: runs until nothing has happened for a
    /// few rounds.
    void quiesce()
    {
        // Three rounds in a row without work count as quiet, and any work starts the count again:
        // rounds that run 4, 0, 0, 1, 0, 0, 0 pieces of work end after the seventh. The upper
        // limit of 500 rounds keeps endless activity from hanging the test.
        int quietRounds = 0;
        for (int round = 0; round < 500 && quietRounds < 3; ++round) {
            quietRounds = loop.runUntilIdle() == 0 ? quietRounds + 1 : 0;
            if (quietRounds > 0) {
                // The condition is never true, so this just keeps the loop open for 2 ms, time for
                // pool threads to post their results back to it.
                loop.runUntil([] { return false; }, std::chrono::milliseconds(2));
            }
        }
    }
    // Waits for the call to arrive, answers the oldest one and lets the model take in the result,
    // so its state can be checked on the next line. T must be the exact type the fake asks for. A
    // failed assertion leaves this helper only, not the test.
    template <class T>
    void release(const std::string& name, T value)
    {
        ASSERT_TRUE(held(name)) << name;
        ASSERT_TRUE(board->releaseWith(name, std::move(value))) << name;
        quiesce();
    }
    void fail(const std::string& name, std::exception_ptr error)
    {
        ASSERT_TRUE(held(name)) << name;
        ASSERT_TRUE(board->releaseWithError(name, std::move(error))) << name;
        quiesce();
    }
    // Must be called before the load starts; otherwise the snapshot call is held until the test
    // releases it. The optional is spelled out in full because the reply's type has to match
    // exactly.
    void noSnapshot() { board->answerWith("snapshot", std::optional<HomeBootstrapResponse>()); }

    /// The model's own lines ("INFO text" / "ERROR text"), without the use cases'.
    std::vector<std::string> modelLines() const
    {
        std::vector<std::string> lines;
        for (const auto& record : logger->records()) {
            // Lines are chosen by the source file that logged them. The folder is searched for
            // anywhere in the path, so the result does not depend on where the sources are checked
            // out.
            if (std::string_view(record.source.file).find("presentation/home/") != std::string_view::npos) {
                lines.push_back(std::string(Architecture::label(record.level)) + " " + record.message);
            }
        }
        return lines;
    }
    std::vector<std::string> pendingRoutes()
    {
        std::vector<std::string> result;
        for (const auto& event : model->pendingNavigationEvents()) {
            result.push_back(routeText(event.route()));
        }
        return result;
    }
    // Turns a route into short text for comparison: playing a movie whose id ends in byte 9 and
    // which is in the watchlist gives "playMovie 9 inWatchlist".
    static std::string routeText(const HomeNavigationRoute& route)
    {
        return std::visit(
            [](const auto& payload) -> std::string {
                using Case = std::decay_t<decltype(payload)>;
                if constexpr (std::is_same_v<Case, HomeNavigationRoute::TMDBMovie>) {
                    return "tmdbMovie " + std::to_string(payload.id);
                } else if constexpr (std::is_same_v<Case, HomeNavigationRoute::TMDBShow>) {
                    return "tmdbShow " + std::to_string(payload.id);
                } else {
                    // Any route kind not named here is written as "show", so a new kind with the
                    // same two fields would compile and be mislabelled unless it is added.
                    const char* name = std::is_same_v<Case, HomeNavigationRoute::Movie>       ? "movie"
                                       : std::is_same_v<Case, HomeNavigationRoute::PlayMovie> ? "playMovie"
                                                                                               : "show";
                    // Only the last of the id's sixteen bytes is printed, as a number; ids that
                    // differ elsewhere give the same text.
                    return std::string(name) + " " + std::to_string(payload.id.data[15]) +
                           (payload.isInWatchlist ? " inWatchlist" : "");
                }
            },
            route.value);
    }
};

} // namespace Vantrel::HomeTesting
