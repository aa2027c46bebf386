/*
 * Reads the movie, show, episode and people catalogue over HTTP and hands back decoded entities.
 * Each fetch hops to the main executor, builds a small request value from its arguments and awaits
 * a client's send with the matching decoder; the request values derive their path and query from
 * their own fields. The app's server is reached through client_ with decoder_, the movie database
 * directly through tmdbClient_ with tmdbDecoder_. The second pair is optional and serves title
 * details and the people part of a search. Failures pass to the caller, except those of the people
 * search.
 */
#include "client/data/remote/RemoteCatalogRepository.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/TaskGroup.h"
#include "client/data/remote/RequestSupport.h"
#include "client/data/remote/TMDBMovieResponse.h"
#include "client/data/remote/TMDBPersonSearchResponse.h"
#include "client/data/remote/TMDBShowResponse.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "network/core/NetworkError.h"
#include "network/support/Text.h"

#include <algorithm>
#include <exception>

namespace Vantrel {

using Architecture::Task;
using VantrelNetwork::HTTPHeaders;
using VantrelNetwork::NetworkError;
using VantrelNetwork::QueryParameters;
using VantrelNetwork::Text::trimmingWhitespaceAndNewlines;
using VantrelNetwork::URL;
using VantrelNetwork::URLRequest;
using Locale = CatalogRepository::Locale;

namespace {

/// The locale as it is sent: only when present and not empty, never trimmed.
void addLocale(QueryParameters& query, const Locale& locale, const char* name = "locale")
{
    // The same rule serves other optional texts through the name argument, such as "api_key" and
    // "language". A text of blanks alone is not empty, so it is sent as it stands; callers that
    // want it dropped trim first.
    if (locale && !locale->empty()) {
        query.emplace(name, *locale);
    }
}

// Page and size are sent as given, zero and negative numbers included, since nothing is clamped
// here. Page 2 with 20 per page and the locale "de" gives page=2, per=20 and locale=de; without a
// locale only the two numbers go out.
QueryParameters pagedQuery(std::int64_t page, std::int64_t per, const Locale& locale)
{
    QueryParameters query{{"page", std::to_string(page)}, {"per", std::to_string(per)}};
    addLocale(query, locale);
    return query;
}

/// The locale alone; no query at all without one.
std::optional<QueryParameters> localeQuery(const Locale& locale)
{
    // Only an absent locale yields no query. One that is present but empty passes this test, is
    // skipped by addLocale, and leaves a query without entries.
    if (!locale) {
        return std::nullopt;
    }
    QueryParameters query;
    addLocale(query, locale);
    return query;
}

/// The query of a direct movie-database request: the API key and the language when not empty.
QueryParameters movieDatabaseQuery(QueryParameters query, const std::optional<std::string>& apiKey,
                                   const Locale& language)
{
    addLocale(query, apiKey, "api_key");
    addLocale(query, language, "language");
    return query;
}

// The prefix is taken literally and has to end in "/"; only the genre is encoded. Encoding cannot
// neutralise a genre of "." or "..", because dots are ordinary characters in a URL, so the genre
// requests check for those before they build the URL.
std::string genrePath(std::string_view prefix, const std::string& genre)
{
    return std::string(prefix) + encodedForPathComponent(genre);
}

/// Every operation moves to the main executor first: the contract is the main actor's, and its
/// callers may come from anywhere.
Architecture::HopAwaiter toMain() noexcept { return Architecture::hopTo(Architecture::mainExecutor()); }

bool contains(const std::vector<SearchMediaType>& types, SearchMediaType type)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

std::optional<HTTPHeaders> RemoteCatalogRepository::CatalogGetRequest::headers() const
{
    return HTTPHeaders::defaultJSON();
}

std::optional<QueryParameters> RemoteCatalogRepository::PagedCatalogGetRequest::queryParameters() const
{
    return pagedQuery(page, per, locale);
}

// The raw value of the sort is the last path segment, so changing a raw value changes the endpoint
// that is called. The top and all-movies fetches use this request too, each with a fixed sort.
std::string RemoteCatalogRepository::GetMovieLibraryRequest::path() const
{
    return "/api/movies/" + std::string(rawValue(sort));
}
std::string RemoteCatalogRepository::GetMoviesByGenreRequest::path() const
{
    return genrePath("/api/movies/genre/", genre);
}
URLRequest RemoteCatalogRepository::GetMoviesByGenreRequest::asURLRequest(const URL& baseURL) const
{
    // As a last segment ".." would resolve to the parent path, "." to the directory itself, and an
    // empty genre would leave no segment after the slash, so each could reach another endpoint.
    // The check runs when the URL request is built, not when the value is constructed, and the
    // error therefore surfaces from the awaited send.
    if (isDotOrEmptyPathSegment(genre)) {
        throw NetworkError::invalidURL();
    }
    return CatalogGetRequest::asURLRequest(baseURL);
}

// Only the page number and the locale are sent; there is no page size, so callers cannot choose
// how many movies come back.
std::optional<QueryParameters> RemoteCatalogRepository::GetTrendingMoviesRequest::queryParameters() const
{
    QueryParameters query{{"page", std::to_string(page)}};
    addLocale(query, locale);
    return query;
}

std::string RemoteCatalogRepository::GetMovieRequest::path() const
{
    return "/api/movies/" + AccountCoding::uuidText(movieID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetMovieRequest::queryParameters() const
{
    return localeQuery(locale);
}

std::string RemoteCatalogRepository::GetTMDBMovieDetailRequest::path() const
{
    return "/api/movies/tmdb/" + std::to_string(tmdbID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetTMDBMovieDetailRequest::queryParameters() const
{
    return localeQuery(locale);
}

std::string RemoteCatalogRepository::GetPersonDetailRequest::path() const
{
    return "/api/people/tmdb/" + std::to_string(tmdbPersonID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetPersonDetailRequest::queryParameters() const
{
    return localeQuery(locale);
}

std::string RemoteCatalogRepository::GetPersonMovieCreditsRequest::path() const
{
    return "/api/people/tmdb/" + std::to_string(tmdbPersonID) + "/movies";
}
std::string RemoteCatalogRepository::GetPersonShowCreditsRequest::path() const
{
    return "/api/people/tmdb/" + std::to_string(tmdbPersonID) + "/shows";
}
std::string RemoteCatalogRepository::GetShowLibraryRequest::path() const
{
    return "/api/shows/" + std::string(rawValue(sort));
}
std::string RemoteCatalogRepository::GetShowsByGenreRequest::path() const
{
    return genrePath("/api/shows/genre/", genre);
}
URLRequest RemoteCatalogRepository::GetShowsByGenreRequest::asURLRequest(const URL& baseURL) const
{
    // The rule is the one for movies by genre: an empty or dot genre is refused before a URL
    // exists, because it would name a different path under "/api/shows".
    if (isDotOrEmptyPathSegment(genre)) {
        throw NetworkError::invalidURL();
    }
    return CatalogGetRequest::asURLRequest(baseURL);
}

std::optional<QueryParameters> RemoteCatalogRepository::GetRecentEpisodesRequest::queryParameters() const
{
    QueryParameters query;
    const std::pair<const char*, const std::optional<std::int64_t>&> numbers[] = {
        {"page", page}, {"per", per}, {"limit", limit}, {"episodes", episodes}};
    // Each number is sent only when present, and a present zero counts as present. With limit 10
    // and episodes 3 alone the query is limit=10 and episodes=3, leaving the paging to the server.
    for (const auto& [name, value] : numbers) {
        if (value) {
            query.emplace(name, std::to_string(*value));
        }
    }
    addLocale(query, locale);
    // The test comes after the locale has been added, so an empty locale with no numbers also ends
    // in no query at all.
    if (query.empty()) {
        return std::nullopt;
    }
    return query;
}

std::string RemoteCatalogRepository::GetShowRequest::path() const
{
    return "/api/shows/" + AccountCoding::uuidText(showID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetShowRequest::queryParameters() const
{
    return localeQuery(locale);
}

std::string RemoteCatalogRepository::GetTMDBShowDetailRequest::path() const
{
    return "/api/shows/tmdb/" + std::to_string(tmdbID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetTMDBShowDetailRequest::queryParameters() const
{
    return localeQuery(locale);
}

std::optional<QueryParameters> RemoteCatalogRepository::SearchRequest::queryParameters() const
{
    // The member has to be named through this, because the local query being initialised already
    // hides it. The text is trimmed but not checked: a blank search is sent with an empty query
    // value.
    QueryParameters query{{"query", std::string(trimmingWhitespaceAndNewlines(this->query))}};
    if (limit) {
        // A given limit is forced into 1 to 50, so 0 becomes 1 and 200 becomes 50. An absent limit
        // is left out and the server decides.
        query.emplace("limit", std::to_string(std::clamp<std::int64_t>(*limit, 1, 50)));
    }
    // Unlike the other server requests, this one trims the locale: " de " is sent as "de", and
    // blanks alone send no locale.
    if (locale) {
        const std::string_view trimmed = trimmingWhitespaceAndNewlines(*locale);
        if (!trimmed.empty()) {
            query.emplace("locale", std::string(trimmed));
        }
    }
    const bool movies = contains(types, SearchMediaType::movie);
    const bool shows = contains(types, SearchMediaType::show);
    // Asking only whether each type occurs makes order and duplicates irrelevant: show, movie,
    // show gives "movie,show". With neither type present the parameter is left out, which is why
    // searchCatalogue stops a person-only search before it gets this far.
    if (movies || shows) {
        query.emplace("type", movies && shows ? "movie,show" : movies ? "movie" : "show");
    }
    return query;
}

std::string RemoteCatalogRepository::GetDirectTMDBMovieDetailRequest::path() const
{
    return "movie/" + std::to_string(tmdbID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetDirectTMDBMovieDetailRequest::queryParameters() const
{
    // append_to_response makes the movie database put the listed parts into the one detail answer,
    // which saves a request for each. The response type reads from this answer alone, so a part
    // removed here is missing there.
    return movieDatabaseQuery({{"append_to_response", "credits,videos,images,release_dates"}}, apiKey, locale);
}

std::string RemoteCatalogRepository::GetDirectTMDBShowDetailRequest::path() const
{
    return "tv/" + std::to_string(tmdbID);
}
std::optional<QueryParameters> RemoteCatalogRepository::GetDirectTMDBShowDetailRequest::queryParameters() const
{
    return movieDatabaseQuery({{"append_to_response", "credits,videos,external_ids,images,content_ratings"}}, apiKey,
                              locale);
}

// The page is raised to at least 1, so 0 or a negative number asks for the first page. The search
// text goes out as given, without the trimming that SearchRequest applies.
std::optional<QueryParameters> RemoteCatalogRepository::GetDirectTMDBPersonSearchRequest::queryParameters() const
{
    return movieDatabaseQuery({{"query", query},
                               {"page", std::to_string(std::max<std::int64_t>(page, 1))},
                               {"include_adult", "false"}},
                              apiKey, locale);
}

// client must not be null, because the server fetches use it without a test. tmdbClient may be
// null, and its presence alone selects the direct route. The configuration is independent of it: a
// client without a configuration still sends its requests, only without an API key.
RemoteCatalogRepository::RemoteCatalogRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                                                 std::shared_ptr<VantrelNetwork::NetworkClient> tmdbClient,
                                                 std::optional<TMDBConfiguration> tmdbConfiguration,
                                                 VantrelNetwork::JSONDecoder decoder,
                                                 VantrelNetwork::JSONDecoder tmdbDecoder)
    : client_(std::move(client)), tmdbClient_(std::move(tmdbClient)), tmdbConfiguration_(std::move(tmdbConfiguration)),
      decoder_(std::move(decoder)), tmdbDecoder_(std::move(tmdbDecoder))
{
}

// Turns an app locale into the form sent as the movie database's language: " de_DE " becomes
// "de-DE". An absent or blank locale gives no value, so the language parameter is left out.
std::optional<std::string> RemoteCatalogRepository::movieDatabaseLanguage(const Locale& locale)
{
    if (!locale) {
        return std::nullopt;
    }
    std::string language(trimmingWhitespaceAndNewlines(*locale));
    if (language.empty()) {
        return std::nullopt;
    }
    std::replace(language.begin(), language.end(), '_', '-');
    return language;
}

std::optional<std::string> RemoteCatalogRepository::movieDatabaseAPIKey() const
{
    return tmdbConfiguration_ ? tmdbConfiguration_->apiKey() : std::nullopt;
}


// The arguments are taken by value so that they live in the coroutine's frame across the hop and
// the request. The frame holds only a plain pointer to the repository, which must therefore
// outlive the tasks it returns. The same holds for the other fetches.
Task<MovieListPage> RemoteCatalogRepository::fetchMovies(std::int64_t page, std::int64_t per, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(GetMoviesRequest(page, per, std::move(locale)), decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                         MovieLibrarySort sort)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(GetMovieLibraryRequest(sort, page, per, std::move(locale)),
                                                    decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchMovies(std::string genre, std::int64_t page, std::int64_t per,
                                                         Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(
        GetMoviesByGenreRequest(std::move(genre), page, per, std::move(locale)), decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(
        GetMovieLibraryRequest(MovieLibrarySort::top, page, per, std::move(locale)), decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                            std::optional<AllMoviesSortMode>)
{
    // The mode is the caller's own; the server is not told.
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(
        GetMovieLibraryRequest(MovieLibrarySort::all, page, per, std::move(locale)), decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchRecentMovies(std::int64_t page, std::int64_t per, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(GetRecentMoviesRequest(page, per, std::move(locale)), decoder_);
}

Task<MovieListPage> RemoteCatalogRepository::fetchLatestReleaseMovies(std::int64_t page, std::int64_t per,
                                                                      Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(GetLatestReleaseMoviesRequest(page, per, std::move(locale)),
                                                    decoder_);
}

Task<Movie> RemoteCatalogRepository::fetchMovie(boost::uuids::uuid id, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<Movie>(GetMovieRequest(id, std::move(locale)), decoder_);
}

// People details and credits come from the server even when a direct movie database client is set;
// that client changes only title details and the people in a search.
Task<PersonDetail> RemoteCatalogRepository::fetchPerson(std::int64_t tmdbPersonID, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<PersonDetail>(GetPersonDetailRequest(tmdbPersonID, std::move(locale)), decoder_);
}

Task<PersonFilmographyPage> RemoteCatalogRepository::fetchPersonMovieCredits(std::int64_t tmdbPersonID,
                                                                             std::int64_t page, std::int64_t per,
                                                                             Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<PersonFilmographyPage>(
        GetPersonMovieCreditsRequest(tmdbPersonID, page, per, std::move(locale)), decoder_);
}

Task<PersonFilmographyPage> RemoteCatalogRepository::fetchPersonShowCredits(std::int64_t tmdbPersonID,
                                                                            std::int64_t page, std::int64_t per,
                                                                            Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<PersonFilmographyPage>(
        GetPersonShowCreditsRequest(tmdbPersonID, page, per, std::move(locale)), decoder_);
}

Task<TMDBMovieDetail> RemoteCatalogRepository::fetchTMDBMovieDetail(std::int64_t tmdbID, Locale locale)
{
    co_await toMain();
    // Without a direct client the server answers, and it receives the locale unchanged. With one,
    // the locale is first normalised to a language, and the answer arrives in the movie database's
    // own shape, which has to be converted.
    if (!tmdbClient_) {
        co_return co_await client_->send<TMDBMovieDetail>(GetTMDBMovieDetailRequest(tmdbID, std::move(locale)),
                                                          decoder_);
    }
    // A failure here is the caller's: the server is not tried instead.
    const std::optional<std::string> language = movieDatabaseLanguage(locale);
    // The language is copied into the request, not moved, because the conversion below needs it
    // again. Both have to see the same value, so that the details are built for the language that
    // was asked for.
    const auto response = co_await tmdbClient_->send<TMDBMovieDetailResponse>(
        GetDirectTMDBMovieDetailRequest(tmdbID, movieDatabaseAPIKey(), language), tmdbDecoder_);
    co_return response.detail(language);
}

Task<MovieListPage> RemoteCatalogRepository::fetchTrendingMovies(std::int64_t page, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<MovieListPage>(GetTrendingMoviesRequest(page, std::move(locale)), decoder_);
}

Task<ShowListPage> RemoteCatalogRepository::fetchShows(std::int64_t page, std::int64_t per, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<ShowListPage>(GetShowsRequest(page, per, std::move(locale)), decoder_);
}

Task<ShowListPage> RemoteCatalogRepository::fetchShows(std::int64_t page, std::int64_t per, Locale locale,
                                                       ShowLibrarySort sort)
{
    co_await toMain();
    co_return co_await client_->send<ShowListPage>(GetShowLibraryRequest(sort, page, per, std::move(locale)),
                                                   decoder_);
}

Task<ShowListPage> RemoteCatalogRepository::fetchShows(std::string genre, std::int64_t page, std::int64_t per,
                                                       Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<ShowListPage>(
        GetShowsByGenreRequest(std::move(genre), page, per, std::move(locale)), decoder_);
}

Task<RecentEpisodesPage> RemoteCatalogRepository::fetchRecentEpisodes(std::optional<std::int64_t> page,
                                                                      std::optional<std::int64_t> per,
                                                                      std::optional<std::int64_t> limit,
                                                                      std::optional<std::int64_t> episodes,
                                                                      Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<RecentEpisodesPage>(
        GetRecentEpisodesRequest(page, per, limit, episodes, std::move(locale)), decoder_);
}

Task<Show> RemoteCatalogRepository::fetchShow(boost::uuids::uuid id, Locale locale)
{
    co_await toMain();
    co_return co_await client_->send<Show>(GetShowRequest(id, std::move(locale)), decoder_);
}

Task<TMDBShowDetail> RemoteCatalogRepository::fetchTMDBShowDetail(std::int64_t tmdbID, Locale locale)
{
    co_await toMain();
    // The choice of route is the same as for movie details, and so is the outcome of a failed
    // direct request: the error leaves this task and the server is not asked.
    if (!tmdbClient_) {
        co_return co_await client_->send<TMDBShowDetail>(GetTMDBShowDetailRequest(tmdbID, std::move(locale)),
                                                         decoder_);
    }
    const std::optional<std::string> language = movieDatabaseLanguage(locale);
    const auto response = co_await tmdbClient_->send<TMDBShowDetailResponse>(
        GetDirectTMDBShowDetailRequest(tmdbID, movieDatabaseAPIKey(), language), tmdbDecoder_);
    co_return response.detail(language);
}

Task<SearchResponse> RemoteCatalogRepository::search(std::string query, std::optional<std::int64_t> limit,
                                                     Locale locale, std::vector<SearchMediaType> types)
{
    co_await toMain();
    std::optional<SearchResponse> catalogue;
    std::vector<SearchResult> people;
    // The lambdas capture nothing and take all they need as parameters. A coroutine copies its
    // parameters into its frame, while captures would stay in the lambda object and depend on its
    // lifetime. The out pointers refer to locals of this search.
    auto runCatalogue = [](RemoteCatalogRepository* self, std::optional<SearchResponse>* out, std::string query,
                           std::optional<std::int64_t> limit, Locale locale,
                           std::vector<SearchMediaType> types) -> Task<void> {
        *out = co_await self->searchCatalogue(std::move(query), limit, std::move(locale), std::move(types));
    };
    auto runPeople = [](RemoteCatalogRepository* self, std::vector<SearchResult>* out, std::string query,
                        std::optional<std::int64_t> limit, Locale locale,
                        std::vector<SearchMediaType> types) -> Task<void> {
        *out = co_await self->searchPeople(std::move(query), limit, std::move(locale), std::move(types));
    };

    // Both children are awaited before this returns or throws, so what they write into stays
    // alive for as long as they run.
    Architecture::TaskGroup<void> group;
    // Both tasks get copies, since each later moves its arguments away. Running both on the main
    // executor means that the two results are written there, while their requests can still be
    // under way at the same time.
    group.addTask(runCatalogue(this, &catalogue, query, limit, locale, types), &Architecture::mainExecutor());
    group.addTask(runPeople(this, &people, query, limit, locale, types), &Architecture::mainExecutor());
    std::exception_ptr failure;
    try {
        // Only the catalogue search can fail.
        while (co_await group.next()) {
        }
    } catch (...) {
        // The error is kept for later because a catch handler may not contain co_await, and the
        // other task still has to be awaited before the error can go on.
        failure = std::current_exception();
    }
    if (failure) {
        // Cancelling comes first so that the people search need not run to its end; the wait is
        // still required, because that task writes into a local of this frame until it has
        // finished.
        group.cancelAll();
        co_await group.waitForAll();
        std::rethrow_exception(failure);
    }
    // The catalogue can be dereferenced here: this point is reached only when no task threw, and
    // the catalogue task then stored a response, an empty one if there was nothing to ask the
    // server.
    co_return SearchResponse{std::move(catalogue->movies), std::move(catalogue->shows), std::move(people)};
}

Task<SearchResponse> RemoteCatalogRepository::searchCatalogue(std::string query, std::optional<std::int64_t> limit,
                                                              Locale locale, std::vector<SearchMediaType> types)
{
    // People are not the server's part of a search. Left in, a person-only list would produce a
    // request without a type parameter; removed, it leaves the list empty and the search ends here
    // without a request. No hop is needed, as search starts this task on the main executor.
    std::erase_if(types, [](SearchMediaType type) { return type == SearchMediaType::person; });
    if (types.empty()) {
        co_return SearchResponse{};
    }
    co_return co_await client_->send<SearchResponse>(
        SearchRequest(std::move(query), limit, std::move(locale), std::move(types)), decoder_);
}

Task<std::vector<SearchResult>> RemoteCatalogRepository::searchPeople(std::string query,
                                                                      std::optional<std::int64_t> limit,
                                                                      Locale locale,
                                                                      std::vector<SearchMediaType> types)
{
    // People come only from the movie database, so without its client the result is empty even
    // when people were asked for. The server is not used as a substitute.
    if (!contains(types, SearchMediaType::person) || !tmdbClient_) {
        co_return std::vector<SearchResult>{};
    }
    std::vector<SearchResult> people;
    try {
        const auto response = co_await tmdbClient_->send<TMDBPersonSearchResponse>(
            GetDirectTMDBPersonSearchRequest(std::move(query), 1, movieDatabaseAPIKey(), movieDatabaseLanguage(locale)),
            tmdbDecoder_);
        people = response.searchResults();
    } catch (...) {
        // People only add to a search; their failure, cancellation included, is nobody's.
        co_return std::vector<SearchResult>{};
    }
    // Only the first page is fetched, and at most 20 people are kept: no limit gives 20, 5 gives
    // 5, 0 gives 1, and 50 gives 20, although the catalogue part of the same search accepts 50.
    const auto wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(limit.value_or(20), 1, 20));
    // The size test is needed because an iterator moved past the end would be undefined. With 12
    // people and a limit of 5 the first five stay, in the order received; with 3 people nothing is
    // removed.
    if (people.size() > wanted) {
        people.erase(people.begin() + static_cast<std::ptrdiff_t>(wanted), people.end());
    }
    co_return people;
}

// The request carries no locale and no paging, so the status does not depend on the caller's
// language.
Task<LibraryStatus> RemoteCatalogRepository::fetchLibraryStatus()
{
    co_await toMain();
    co_return co_await client_->send<LibraryStatus>(GetLibraryStatusRequest(), decoder_);
}

} // namespace Vantrel
