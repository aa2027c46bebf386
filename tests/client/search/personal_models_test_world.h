/*
 * Lets a test hold every backend call of a view model open and answer it when it chooses. Each
 * fake turns a call into an operation name and a text of its arguments and passes both to one
 * shared Switchboard, whose task becomes the result. Those texts are what tests match on, so
 * changing their format breaks the tests that use them. Operations outside the models' needs throw
 * at once. ModelsHarness puts real use cases over the fakes in a dependency context and builds the
 * model inside it.
 */
#pragma once

// The world of the requests, taste-profile and people-search models in tests: the real use
// cases over fake repositories whose calls wait on the home tests' switchboard until the test
// answers them (or answer at once when told), a manual clock, a recording logger for the model
// and another for the use cases, and a drivable main loop.

#include "client/switchboard_harness.h"

#include "client/domain/repositories/RequestsRepository.h"
#include "client/presentation/myvantrel/RequestsViewModel.h"
#include "client/presentation/recommendations/RecommendationPeopleSearchViewModel.h"
#include "client/presentation/recommendations/RecommendationPreferencesViewModel.h"

#include <boost/uuid/uuid_io.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::PersonalModelsTesting {

using Architecture::Task;
using HomeTesting::Switchboard;
using Payload = RecommendationPreferencesPayload;

// Returned and not thrown, so that each unused override can be a single throw statement. Those
// overrides are no coroutines: the exception leaves the call itself, before there is a task to
// await.
inline std::logic_error personalModelsFakeUnused() { return std::logic_error("not used by these models"); }

/// "mine" with "locale=…".
class FakeMineRequests final : public RequestsRepository {
public:
    // The board is shared with the harness and the other fakes, so a test answers all of them in
    // one place.
    explicit FakeMineRequests(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<std::vector<MediaRequestSummary>> fetchMine(Locale locale) override
    {
        // Hands back the board's own task without awaiting it. A missing locale gives "locale=-",
        // and a given one is passed with its spaces, so trimming higher up can be checked.
        return board_->call<std::vector<MediaRequestSummary>>("mine", "locale=" + locale.value_or("-"));
    }
    Task<MediaRequestDiscoveryResponse> discover(std::string, std::int64_t, std::int64_t, Locale,
                                                 std::vector<MediaRequestMediaType>) override
    {
        throw personalModelsFakeUnused();
    }
    Task<MediaRequestSummary> lookup(MediaRequestMediaType, std::int64_t, Locale) override
    {
        throw personalModelsFakeUnused();
    }
    Task<MediaRequestSummary> create(CreateMediaRequest, Locale) override { throw personalModelsFakeUnused(); }
    Task<void> deleteRequest(boost::uuids::uuid) override { throw personalModelsFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

/// The favourite genres of a profile, joined by "|" (how the tests tell sent profiles apart).
inline std::string genresText(const Payload& payload)
{
    std::string text;
    for (const std::string& genre : payload.favoriteGenres) {
        // The separator goes in front of every genre after the first: Drama and Crime give
        // "Drama|Crime". An empty list gives an empty text.
        text += (text.empty() ? "" : "|") + genre;
    }
    return text;
}

/// "fetchPreferences", "savePreferences" (with the genres sent; answered with a profile) and
/// "clearPreferences" (answered with any value).
class FakePreferences final : public RecommendationsRepository {
public:
    explicit FakePreferences(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<Payload> fetchPreferences() override { return board_->call<Payload>("fetchPreferences", ""); }
    Task<Payload> savePreferences(Payload preferences) override
    {
        // Only the genres reach the board. Two profiles that differ in other fields look the same
        // to a test, so tests should vary the genres.
        return board_->call<Payload>("savePreferences", genresText(preferences));
    }
    // A coroutine, unlike the other overrides here, because a task of bool cannot be returned as a
    // task of void. It awaits the answer and drops its value, so the test must answer with a bool;
    // an error given as the answer still reaches the caller.
    Task<void> clearPreferences() override { co_await board_->call<bool>("clearPreferences", ""); }
    Task<RecommendationQueryResponse> queryRecommendations(RecommendationQueryRequest) override
    {
        throw personalModelsFakeUnused();
    }
    Task<RecommendationFeedbackResponse> sendMovieFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        throw personalModelsFakeUnused();
    }
    Task<RecommendationFeedbackResponse> sendShowFeedback(boost::uuids::uuid, RecommendationFeedbackValue) override
    {
        throw personalModelsFakeUnused();
    }
    Task<MovieRecommendationResponse> fetchRecommendedMovies(std::optional<std::int64_t>, std::optional<std::string>,
                                                             bool, bool) override
    {
        throw personalModelsFakeUnused();
    }
    Task<ShowRecommendationResponse> fetchRecommendedShows(std::optional<std::int64_t>, std::optional<std::string>,
                                                           bool, bool) override
    {
        throw personalModelsFakeUnused();
    }

private:
    std::shared_ptr<Switchboard> board_;
};

/// "search" with "<query>|limit=…|locale=…|types=…"; "movie" and "show" with "<id>|locale=…".
class FakePeopleCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    // This one fake stands in for the search, movie and show backends, so their calls all arrive
    // on the same board.
    explicit FakePeopleCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit, Locale locale,
                                std::vector<SearchMediaType> types) override
    {
        // The types keep the caller's order and repeats, joined by commas; nothing is sorted here,
        // so the text shows exactly what the use case passed.
        std::string typeText;
        for (SearchMediaType type : types) {
            typeText += (typeText.empty() ? "" : ",") + std::string(rawValue(type));
        }
        // Missing values get markers, -1 for the limit and a dash for the locale. A search for ann
        // with nothing else set reads "ann|limit=-1|locale=-|types=".
        return board_->call<SearchResponse>("search", query + "|limit=" + std::to_string(limit.value_or(-1)) +
                                                          "|locale=" + locale.value_or("-") + "|types=" + typeText);
    }
    // Of the overrides from here to the end of the class, only fetchMovie and fetchShow reach the
    // board.
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw personalModelsFakeUnused(); }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw personalModelsFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw personalModelsFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw personalModelsFakeUnused();
    }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw personalModelsFakeUnused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw personalModelsFakeUnused();
    }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override
    {
        throw personalModelsFakeUnused();
    }
    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override
    {
        // Boost writes the id in lower case, whereas AccountCoding::uuidText gives upper case. A
        // test that builds the expected text has to use the Boost form.
        return board_->call<Movie>("movie", boost::uuids::to_string(id) + "|locale=" + locale.value_or("-"));
    }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw personalModelsFakeUnused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw personalModelsFakeUnused();
    }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw personalModelsFakeUnused();
    }
    Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override
    {
        // The argument text has the same form as for a movie, so only the operation name tells the
        // two apart.
        return board_->call<Show>("show", boost::uuids::to_string(id) + "|locale=" + locale.value_or("-"));
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw personalModelsFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

// An AppError already in its final form, for answering a waiting call with a failure.
inline std::exception_ptr offline() { return std::make_exception_ptr(Architecture::AppError::unknown("offline")); }
// Kept apart from offline because RequestsUseCase passes a cancellation on unchanged and logs it
// as INFO, while other failures are logged as errors.
inline std::exception_ptr cancelled() { return std::make_exception_ptr(Architecture::CancellationError()); }

inline Architecture::Duration seconds(std::int64_t value) { return std::chrono::seconds(value); }

/// A model of these tests in the world above, driven on a run loop. `Model` is made by the
/// test inside `context()`.
template <class Model>
struct ModelsHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    // Each call makes new fakes and use cases, but all of them use the harness's own board, clock
    // and loggers. Calls from two contexts therefore meet on the same board. The members need
    // this-> because the base class depends on the template parameter.
    Architecture::DependencyContext context() const
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            // The use cases write to useCaseLogger, while the model gets logger further down.
            // Swapping them would mix the use cases' lines into those a test expects from the
            // model.
            setRequestsUseCase(values, RequestsUseCase(std::make_shared<FakeMineRequests>(this->board), this->useCaseLogger));
            setRecommendationsUseCase(
                values, RecommendationsUseCase(std::make_shared<FakePreferences>(this->board), this->useCaseLogger));
            // One catalog serves three use cases, so a search and the movie or show fetches that
            // follow it are answered through the same object.
            const auto catalog = std::make_shared<FakePeopleCatalog>(this->board);
            setSearchUseCase(values, SearchUseCase(catalog, this->useCaseLogger));
            setMoviesUseCase(values, MoviesUseCase(catalog, this->useCaseLogger));
            setShowsUseCase(values, ShowsUseCase(catalog, this->useCaseLogger));
            // The harness's clock replaces the default one, so time-dependent steps of the model
            // follow the clock the test controls.
            values.set<Architecture::ClockKey>(this->clock);
            values.set<Architecture::LoggerKey>(this->logger);
        });
    }
    // Builds the model while the context is in force, so that dependencies it looks up in its
    // constructor are the ones set above; made outside the scope, it would not find them. The
    // arguments are taken by value and passed on as copies, so a move-only argument does not
    // compile. A second call replaces the harness's model.
    template <class... Arguments>
    void make(Arguments... arguments)
    {
        this->model = context().scope([&] { return std::make_shared<Model>(arguments...); });
    }
};

} // namespace Vantrel::PersonalModelsTesting
