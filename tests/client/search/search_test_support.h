/*
 * Drives a SearchViewModel over fake repositories whose answers the test gives one by one.
 * SearchHarness builds the model on three fakes that share one HeldCalls. An action reaches a
 * fake, which records a line of text for the call, waits under a label, and after release returns
 * its response or throws the failure set for that label. A test can therefore check the recorded
 * calls while they wait, then release them in the order it wants to try. The repository methods
 * outside this path throw.
 */
#pragma once

// The search screen model over held servers: every library search, request discovery,
// recommendation query and feedback waits until the test answers it, on a drivable loop with a
// manual clock.

#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/account_test_support.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/presentation/search/SearchViewModel.h"
#include "network/core/NetworkError.h"

#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vantrel::SearchTesting {

using Architecture::Continuation;
using Architecture::Task;

/// Calls held until released by label; a held call whose task is cancelled ends with
/// `CancellationError` unless `ignoresCancellation` is set.
struct HeldCalls {
    std::vector<std::string> calls;
    // Keyed by a rising id, so walking the map meets the oldest call first.
    std::map<std::uint64_t, std::pair<std::string, Continuation<void>>> waiting;
    // Looked up by label as a call wakes and not erased, so an entry fails each later call with
    // that label until the test removes it.
    std::map<std::string, std::exception_ptr> failures;
    bool ignoresCancellation = false;
    std::uint64_t lastID = 0;

    std::size_t waitingCount(const std::string& label) const
    {
        std::size_t count = 0;
        for (const auto& [id, entry] : waiting) {
            count += entry.first == label ? 1 : 0;
        }
        return count;
    }
    // Wakes the oldest call with this label and leaves any others waiting; false means none was
    // held.
    bool release(const std::string& label)
    {
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->second.first == label) {
                // The continuation is moved out and its entry erased before it resumes, so
                // whatever it sets off finds the map up to date and cannot resume it twice. The
                // destructor of SearchHarness passes the label stored in this very entry, so label
                // must not be read after the erase.
                Continuation<void> continuation = std::move(it->second.second);
                waiting.erase(it);
                continuation.resume();
                return true;
            }
        }
        return false;
    }
    // The strings are taken by value because the coroutine needs them in its own frame across the
    // wait. The call is recorded before waiting, which lets a test see it while it is still held.
    Task<void> hold(std::string label, std::string call)
    {
        calls.push_back(std::move(call));
        const std::uint64_t id = ++lastID;
        if (ignoresCancellation) {
            co_await wait(label, id);
        } else {
            // Release and cancellation both take the entry out of the map first, so only the one
            // that finds it resumes the continuation. A cancel that comes after release finds an
            // empty node and does nothing.
            co_await Architecture::withTaskCancellationHandler(wait(label, id), [this, id] {
                auto node = waiting.extract(id);
                if (!node.empty()) {
                    node.mapped().second.resumeThrowing(Architecture::CancellationError());
                }
            });
        }
        // Checked after the wait, so a failure can be set while the call is held. A cancelled call
        // has thrown before this point.
        if (const auto failure = failures.find(label); failure != failures.end()) {
            std::rethrow_exception(failure->second);
        }
    }
    Task<void> wait(std::string label, std::uint64_t id)
    {
        co_await Architecture::withContinuation<void>([&](Continuation<void> continuation) {
            // Cancellation may come before there is an entry for the handler to extract. Storing
            // one then would leave the call waiting with no cancel to end it, so it throws here.
            if (!ignoresCancellation && Architecture::isCurrentTaskCancelled()) {
                continuation.resumeThrowing(Architecture::CancellationError());
            } else {
                waiting.emplace(id, std::make_pair(label, std::move(continuation)));
            }
        });
    }
};

inline std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ",") + part;
    }
    return text;
}

// An empty list gives empty text, so a call line without types ends in a space.
template <class T>
std::string rawValues(const std::vector<T>& values)
{
    std::vector<std::string> parts;
    for (const T& value : values) {
        parts.emplace_back(rawValue(value));
    }
    return joined(parts);
}

// Returns the error for the caller to throw. The overrides that only throw it are not coroutines,
// so it leaves at the call itself and not when the Task is awaited.
inline std::logic_error unusedCall() { return std::logic_error("not used by the search page"); }

class HeldSearchCatalog final : public CatalogRepository {
public:
    explicit HeldSearchCatalog(HeldCalls& held) : held_(held) {}
    // Copied out after release, so it can be set while the search is held and serves later
    // searches too.
    SearchResponse response;

    Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit, Locale locale,
                                std::vector<SearchMediaType> types) override
    {
        // An absent limit is written as -1 and an absent locale as a dash: "alien" with neither
        // gives "search alien -1 - " and then the types.
        co_await held_.hold("search", "search " + query + " " + std::to_string(limit.value_or(-1)) + " " +
                                          locale.value_or("-") + " " + rawValues(types));
        co_return response;
    }

    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale, MovieLibrarySort) override { throw unusedCall(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw unusedCall();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw unusedCall(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale, ShowLibrarySort) override { throw unusedCall(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw unusedCall(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw unusedCall();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw unusedCall(); }
    Task<LibraryStatus> fetchLibraryStatus() override { throw unusedCall(); }

private:
    HeldCalls& held_;
};

class HeldRequests final : public RequestsRepository {
public:
    explicit HeldRequests(HeldCalls& held) : held_(held) {}
    MediaRequestDiscoveryResponse response;

    Task<MediaRequestDiscoveryResponse> discover(std::string query, std::int64_t page, std::int64_t limit,
                                                 Locale locale, std::vector<MediaRequestMediaType> types) override
    {
        co_await held_.hold("discover", "discover " + query + " " + std::to_string(page) + " " +
                                            std::to_string(limit) + " " + locale.value_or("-") + " " +
                                            rawValues(types));
        co_return response;
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override { throw unusedCall(); }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override { throw unusedCall(); }
    Task<std::vector<MediaRequestSummary>> fetchMine(Locale) override { throw unusedCall(); }
    Task<void> deleteRequest(boost::uuids::uuid) override { throw unusedCall(); }

private:
    HeldCalls& held_;
};

class HeldRecommendations final : public RecommendationsRepository {
public:
    explicit HeldRecommendations(HeldCalls& held) : held_(held) {}
    std::optional<RecommendationQueryResponse> response;

    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest request) override;
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid movieID,
                                                           RecommendationFeedbackValue feedback) override;
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid showID,
                                                          RecommendationFeedbackValue feedback) override;

    Task<RecommendationPreferencesPayload> fetchPreferences() override { throw unusedCall(); }
    Task<RecommendationPreferencesPayload> savePreferences(RecommendationPreferencesPayload) override
    {
        throw unusedCall();
    }
    Task<void> clearPreferences() override { throw unusedCall(); }
    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t>, std::optional<std::string>,
                                                             bool, bool) override
    {
        throw unusedCall();
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t>, std::optional<std::string>,
                                                           bool, bool) override
    {
        throw unusedCall();
    }

private:
    HeldCalls& held_;
};

// Keeps an unset flag apart from false: unset gives a dash, false 0 and true 1.
inline std::string flagText(std::optional<bool> flag) { return flag ? (*flag ? "1" : "0") : "-"; }

inline Task<RecommendationQueryResponse> HeldRecommendations::queryRecommendations(RecommendationQueryRequest request)
{
    // With a limit of 20, no media preference and the watchlist flag unset, a line can read "query
    // alien 20 en-US - reasons=1 rewatch=0 watchlist=-".
    co_await held_.hold("query", "query " + request.query + " " + std::to_string(request.limit.value_or(-1)) + " " +
                                     request.locale.value_or("-") + " " +
                                     (request.mediaPreference ? std::string(RawValueCoding::rawValue(*request.mediaPreference)) : "-") +
                                     " reasons=" + flagText(request.includeReasons) +
                                     " rewatch=" + flagText(request.allowRewatch) +
                                     " watchlist=" + flagText(request.includeWatchlist));
    if (!response) {
        throw unusedCall();
    }
    co_return *response;
}

inline Task<RecommendationFeedbackResponse> HeldRecommendations::sendMovieFeedback(boost::uuids::uuid movieID,
                                                                                   RecommendationFeedbackValue feedback)
{
    // The id is part of the label, so feedback on different titles can be released in any order;
    // two calls for one title share a label and the older goes first.
    const std::string label = "feedback " + boost::uuids::to_string(movieID);
    co_await held_.hold(label, label + " movie " + std::string(RawValueCoding::rawValue(feedback)));
    co_return RecommendationFeedbackResponse(RecommendationMediaType::movie, movieID, std::nullopt, feedback,
                                             std::nullopt);
}

inline Task<RecommendationFeedbackResponse> HeldRecommendations::sendShowFeedback(boost::uuids::uuid showID,
                                                                                  RecommendationFeedbackValue feedback)
{
    const std::string label = "feedback " + boost::uuids::to_string(showID);
    // Only the recorded line tells show from movie, since the label holds just the id.
    co_await held_.hold(label, label + " show " + std::string(RawValueCoding::rawValue(feedback)));
    co_return RecommendationFeedbackResponse(RecommendationMediaType::show, std::nullopt, showID, feedback,
                                             std::nullopt);
}

inline const boost::uuids::uuid memberID = boost::uuids::string_generator()("00000000-0000-0000-0000-00000000B001");

/// The model made inside a dependency context over the held servers, a recording logger and a
/// manual clock, with a RunLoop as its main executor.
struct SearchHarness {
    // Member order matters: main refers to loop and the fakes to held, and members are destroyed
    // in reverse, so what is referred to goes last.
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    HeldCalls held;
    std::shared_ptr<HeldSearchCatalog> catalog = std::make_shared<HeldSearchCatalog>(held);
    std::shared_ptr<HeldRequests> requests = std::make_shared<HeldRequests>(held);
    std::shared_ptr<HeldRecommendations> recommendations = std::make_shared<HeldRecommendations>(held);
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    std::shared_ptr<Architecture::ManualClock> clock = std::make_shared<Architecture::ManualClock>();
    // Read by the use case's callback each time it is called, so a test can sign out after the
    // model is built.
    bool signedIn = true;
    std::shared_ptr<SearchViewModel> model;

    explicit SearchHarness(std::int64_t limit = 20, SearchMode initialMode = SearchMode::catalog)
    {
        // The model is made inside the scope so that it picks up the fakes, logger and clock set
        // here. The callback captures this, so the harness must stay at its address.
        model = Architecture::DependencyContext()
                    .overriding([&](Architecture::DependencyValues& values) {
                        setSearchUseCase(values, SearchUseCase(catalog, logger));
                        setRequestsUseCase(values, RequestsUseCase(requests, logger, [this]() {
                                               return signedIn ? std::optional(memberID) : std::nullopt;
                                           }));
                        setRecommendationsUseCase(values, RecommendationsUseCase(recommendations, logger));
                        values.set<Architecture::LoggerKey>(logger);
                        values.set<Architecture::ClockKey>(clock);
                    })
                    .scope([&] { return std::make_shared<SearchViewModel>(std::string("en-US"), limit, initialMode); });
    }
    ~SearchHarness()
    {
        // Drains the work that is left. Dropping the model and running the loop lets calls of
        // cancelled tasks end by themselves; clearing ignoresCancellation then makes a cancelled
        // task that calls again throw at once and not wait. The loop releases the oldest call and
        // runs again each time, since a woken call may start another.
        model.reset();
        loop.runUntilIdle();
        held.ignoresCancellation = false;
        while (!held.waiting.empty()) {
            held.release(held.waiting.begin()->second.first);
            loop.runUntilIdle();
        }
    }

    void send(SearchAction action)
    {
        // Waits for the action itself, then for the work it set off. An action that awaited a held
        // call could not complete here; submitAnswered relies on search returning while its calls
        // are still held.
        Architecture::runUntilComplete(loop, model->submitActionAndWait(std::move(action)));
        loop.runUntilIdle();
    }
    void advance(std::chrono::milliseconds duration)
    {
        clock->advance(duration);
        loop.runUntilIdle();
    }
    bool release(const std::string& label)
    {
        // Running the loop after the wake lets the model take in the answer before the test looks
        // at it.
        const bool released = held.release(label);
        loop.runUntilIdle();
        return released;
    }
    /// Types and submits `text`, answers the library search and discovery, forgets the calls.
    void submitAnswered(const std::string& text)
    {
        send(SearchAction::updateQuery(text));
        send(SearchAction::search());
        release("search");
        release("discover");
        held.calls.clear();
    }
    // Leaves the record empty, so the next check sees only calls made since.
    std::vector<std::string> takeCalls() { return std::exchange(held.calls, {}); }
    std::vector<std::string> linesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> lines;
        for (const std::string& line : logger->lines()) {
            // Searching back from position 0 can match only at the start, so this is a prefix
            // test; an empty prefix keeps all lines.
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// Made to be stored in failures under a label, so that a released call ends with status 500.
inline std::exception_ptr serverFailure()
{
    return std::make_exception_ptr(VantrelNetwork::NetworkError::badStatus(500, std::nullopt));
}

} // namespace Vantrel::SearchTesting
