/*
 * Turns repository calls of the models under test into named entries on one switchboard, with the
 * arguments flattened to text that a test can match. Data runs from a model through a real use
 * case to one of two fakes and on to the board, and the typed answer or the failure comes back
 * along the same path. Both fakes hold the harness's board, so their calls wait in one place.
 * Build the model with `make`, which opens the dependency scope around its construction, before
 * driving it. In the catalog fake only the show detail reaches the board; its other overrides
 * throw.
 */
#pragma once

// The world of the admin operations models in tests: a real `AdminUseCase` and `ShowsUseCase`
// over fakes whose calls wait on the switchboard until the test answers them (or answer at once
// when told), a manual clock, a recording logger for the model and another for the use cases,
// and a drivable main loop.

#include "client/switchboard_harness.h"

#include "client/admin/admin_scripted_repository.h"
#include "client/app/AdminDependencyKeys.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/domain/repositories/CatalogRepository.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace Vantrel::OperationsTesting {

using Architecture::Task;
using HomeTesting::Switchboard;

// Returns the error instead of throwing it, so that each override writes its own `throw` and needs
// no return value after it.
inline std::logic_error operationsFakeUnused() { return std::logic_error("not used by the operations models"); }

/// The admin calls of the operations models, named after the repository operation, with their
/// arguments as text; every other call answers at once as the scripted repository does.
class BoardAdminRepository final : public AdminTesting::ScriptedAdminRepository {
public:
    using AdminRepository::fetchRequests;
    using AdminRepository::fetchTorrentDownloads;

    explicit BoardAdminRepository(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<void> deleteShow(std::int64_t tmdbID) override
    {
        // A void operation has no value to hand back, so the board is asked for a `bool` that is
        // awaited and dropped. The `co_await` also makes this method a coroutine, and a failure
        // given as the answer surfaces at this point.
        co_await board_->call<bool>("deleteShow", std::to_string(tmdbID));
    }
    // No coroutine here: the board is called as soon as the method is, and its task is passed
    // straight to the caller.
    Task<ShutdownStatus> prepareShutdown() override { return board_->call<ShutdownStatus>("prepareShutdown", ""); }
    Task<ShutdownStatus> resumeShutdown() override { return board_->call<ShutdownStatus>("resumeShutdown", ""); }
    Task<ShutdownStatus> fetchShutdownStatus() override
    {
        return board_->call<ShutdownStatus>("fetchShutdownStatus", "");
    }
    /// Arguments "<email>|<password>|<display name or ->".
    Task<User> createUser(AdminCreateUserRequest request) override
    {
        // An absent display name becomes "-", while an empty one leaves the text ending in "|", so
        // a test can tell the two apart.
        return board_->call<User>("createUser", request.email + "|" + request.password + "|" +
                                                    request.displayName.value_or("-"));
    }
    Task<std::vector<AutoDownloadShow>> fetchAutoDownloadShows() override
    {
        return board_->call<std::vector<AutoDownloadShow>>("fetchAutoDownloadShows", "");
    }
    /// Arguments "<tmdb id>|<title or ->".
    Task<AutoDownloadShow> addAutoDownloadShow(AutoDownloadShowRequest request) override
    {
        // Show 7 without a title is sent as "7|-".
        return board_->call<AutoDownloadShow>("addAutoDownloadShow",
                                              std::to_string(request.tmdbID) + "|" + request.title.value_or("-"));
    }
    Task<void> deleteAutoDownloadShow(std::int64_t tmdbID) override
    {
        co_await board_->call<bool>("deleteAutoDownloadShow", std::to_string(tmdbID));
    }
    Task<AdminMissingReleasedEpisodesReport> fetchMissingReleasedEpisodes() override
    {
        return board_->call<AdminMissingReleasedEpisodesReport>("fetchMissingReleasedEpisodes", "");
    }
    /// Arguments "page=<n> per=<n> status=<raw> mediaType=<raw> failed=<0|1>".
    Task<TorrentDownloadsPage> fetchTorrentDownloads(std::int64_t page, std::int64_t per, std::optional<Status> status,
                                                     std::optional<MediaType> mediaType, std::optional<UUID>,
                                                     std::optional<HLSStatus>, std::optional<std::string>,
                                                     bool includeFailed) override
    {
        // The three unnamed filters are left out of the text, so a test cannot see through this
        // fake whether a model set them. Page 2 of 50 with failed downloads included starts
        // "page=2 per=50" and ends "failed=1".
        return board_->call<TorrentDownloadsPage>("fetchTorrentDownloads",
                                                  "page=" + std::to_string(page) + " per=" + std::to_string(per) +
                                                      " status=" + raw(status) + " mediaType=" + raw(mediaType) +
                                                      " failed=" + (includeFailed ? "1" : "0"));
    }
    /// Arguments "page=<n> per=<n> locale=<l> statuses=<a,b> mediaTypes=<a,b> query=<q or ->".
    Task<AdminRequestsPage> fetchRequests(std::int64_t page, std::int64_t per, std::optional<std::string> locale,
                                          std::set<MediaRequestStatus> statuses,
                                          std::set<MediaRequestMediaType> mediaTypes,
                                          std::optional<std::string> query) override
    {
        // The statuses and media types come from ordered sets, so their order in the text follows
        // the enum's order and not the order in which a model added them. An empty set shows as
        // "-".
        return board_->call<AdminRequestsPage>("fetchRequests", "page=" + std::to_string(page) +
                                                                    " per=" + std::to_string(per) + " locale=" +
                                                                    locale.value_or("-") + " statuses=" +
                                                                    joined(statuses) + " mediaTypes=" +
                                                                    joined(mediaTypes) + " query=" + query.value_or("-"));
    }

private:
    // Puts a comma before a value once the text holds something: two values "a" and "b" give "a",
    // then "a,b". With no values the result is "-", the same mark that an absent optional gets.
    template <class E>
    static std::string joined(const std::set<E>& values)
    {
        std::string text;
        for (const E& value : values) {
            // The conversion to `std::string` is what makes `+` a concatenation, since the left
            // side is a plain character pointer.
            text += (text.empty() ? "" : ",") + std::string(rawValue(value));
        }
        return text.empty() ? "-" : text;
    }

    std::shared_ptr<Switchboard> board_;
};

/// "tmdbShowDetail" with "<id>|locale=…".
class BoardShowsCatalog final : public CatalogRepository {
public:
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    explicit BoardShowsCatalog(std::shared_ptr<Switchboard> board) : board_(std::move(board)) {}

    Task<TMDBShowDetail> fetchTMDBShowDetail(std::int64_t tmdbID, Locale locale) override
    {
        return board_->call<TMDBShowDetail>("tmdbShowDetail",
                                            std::to_string(tmdbID) + "|locale=" + locale.value_or("-"));
    }
    // Like the other unused overrides this is no coroutine, so the exception leaves the call
    // itself, before there is a task to await.
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw operationsFakeUnused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw operationsFakeUnused();
    }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw operationsFakeUnused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw operationsFakeUnused();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw operationsFakeUnused(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override
    {
        throw operationsFakeUnused();
    }
    Task<Movie> fetchMovie(boost::uuids::uuid, Locale) override { throw operationsFakeUnused(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw operationsFakeUnused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw operationsFakeUnused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override
    {
        throw operationsFakeUnused();
    }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 Locale) override
    {
        throw operationsFakeUnused();
    }
    Task<Show> fetchShow(boost::uuids::uuid, Locale) override { throw operationsFakeUnused(); }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw operationsFakeUnused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw operationsFakeUnused(); }

private:
    std::shared_ptr<Switchboard> board_;
};

// The pointer holds an `AppError` by its own type, so code that awaits the failed call can catch
// it as one.
inline std::exception_ptr failureOf(Architecture::AppError error) { return std::make_exception_ptr(std::move(error)); }
inline std::exception_ptr offline() { return failureOf(Architecture::AppError::unknown("offline")); }
/// What the server answers a person who is no administrator.
inline std::exception_ptr refused() { return failureOf(Architecture::AppError::network("Admin access required")); }

/// A model of these tests in the world above, driven on a run loop. `Model` is made by the
/// test inside `context()`.
template <class Model>
struct OperationsHarness : SwitchboardTesting::SwitchboardHarness<Model> {
    // Each call makes new fakes and use cases, but all of them share the harness's board. The use
    // cases log to `useCaseLogger` and the model to `logger`, which keeps their lines apart when a
    // test checks what the model logged.
    Architecture::DependencyContext context() const
    {
        return Architecture::DependencyContext().overriding([&](Architecture::DependencyValues& values) {
            // `this->` is required: the members come from a base that depends on `Model`, and a
            // bare name would not be looked up there.
            setAdminUseCase(values, AdminUseCase(std::make_shared<BoardAdminRepository>(this->board), this->useCaseLogger));
            setShowsUseCase(values, ShowsUseCase(std::make_shared<BoardShowsCatalog>(this->board), this->useCaseLogger));
            values.set<Architecture::ClockKey>(this->clock);
            values.set<Architecture::LoggerKey>(this->logger);
        });
    }
    template <class... Arguments>
    void make(Arguments... arguments)
    {
        // The model is constructed inside the scope so that dependencies it reads in its
        // constructor are the fakes. The arguments reach that constructor as lvalues, so they are
        // copied, not moved. A second call replaces the model held before.
        this->model = context().scope([&] { return std::make_shared<Model>(arguments...); });
    }
};

} // namespace Vantrel::OperationsTesting
