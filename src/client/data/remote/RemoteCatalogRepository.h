#pragma once

#include "client/config/TMDBConfiguration.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "network/client/NetworkClient.h"
#include "network/coding/JSONCoder.h"
#include "network/request/GetRequest.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// The catalogue as the platform server's API serves it, and, when a movie-database client is
/// configured, movie and show details and the people of a search read from the movie database
/// directly. Every call sends one request value (two for a search); it keeps no state, caches
/// nothing and logs nothing, and every failure of the clients reaches the caller unchanged.
///
/// The composition root gives it the API client without bearer token, so catalogue requests
/// carry the application headers and never an access token.
class RemoteCatalogRepository final : public CatalogRepository {
public:
    using Locale = CatalogRepository::Locale;

    /// Base of the catalogue's request values: a GET with the default JSON headers.
    class CatalogGetRequest : public VantrelNetwork::GetRequest {
    public:
        std::optional<VantrelNetwork::HTTPHeaders> headers() const override;
    };

    /// Base of the paged request values: page, per and locale as the query.
    struct PagedCatalogGetRequest : CatalogGetRequest {
        PagedCatalogGetRequest(std::int64_t page, std::int64_t per, Locale locale)
            : page(page), per(per), locale(std::move(locale))
        {
        }
        std::int64_t page;
        std::int64_t per;
        Locale locale;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const final;
    };

    /// "/api/movies", page, per and locale.
    struct GetMoviesRequest final : PagedCatalogGetRequest {
        GetMoviesRequest(std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale))
        {
        }
        std::string path() const override { return "/api/movies"; }
    };

    /// "/api/movies/<sort>", page, per and locale.
    struct GetMovieLibraryRequest final : PagedCatalogGetRequest {
        GetMovieLibraryRequest(MovieLibrarySort sort, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), sort(sort)
        {
        }
        MovieLibrarySort sort;
        std::string path() const override;
    };

    /// "/api/movies/genre/<genre as one path segment>", page, per and locale. A genre that is
    /// empty, "." or ".." would name the movie list itself or its parent (the transport
    /// removes dot segments), so building the request refuses it with
    /// `NetworkError::invalidURL()` and nothing is sent.
    struct GetMoviesByGenreRequest final : PagedCatalogGetRequest {
        GetMoviesByGenreRequest(std::string genre, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), genre(std::move(genre))
        {
        }
        std::string genre;
        std::string path() const override;
        VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;
    };

    /// "/api/movies/recent", page, per and locale.
    struct GetRecentMoviesRequest final : PagedCatalogGetRequest {
        GetRecentMoviesRequest(std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale))
        {
        }
        std::string path() const override { return "/api/movies/recent"; }
    };

    /// "/api/movies/latest-releases", page, per and locale.
    struct GetLatestReleaseMoviesRequest final : PagedCatalogGetRequest {
        GetLatestReleaseMoviesRequest(std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale))
        {
        }
        std::string path() const override { return "/api/movies/latest-releases"; }
    };

    /// "/api/movies/trending/week", page and locale (no per).
    struct GetTrendingMoviesRequest final : CatalogGetRequest {
        GetTrendingMoviesRequest(std::int64_t page, Locale locale) : page(page), locale(std::move(locale)) {}
        std::int64_t page;
        Locale locale;
        std::string path() const override { return "/api/movies/trending/week"; }
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/movies/<UUID in upper case>", locale alone.
    struct GetMovieRequest final : CatalogGetRequest {
        GetMovieRequest(boost::uuids::uuid movieID, Locale locale) : movieID(movieID), locale(std::move(locale)) {}
        boost::uuids::uuid movieID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/movies/tmdb/<id>", locale alone.
    struct GetTMDBMovieDetailRequest final : CatalogGetRequest {
        GetTMDBMovieDetailRequest(std::int64_t tmdbID, Locale locale) : tmdbID(tmdbID), locale(std::move(locale)) {}
        std::int64_t tmdbID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/people/tmdb/<id>", locale alone.
    struct GetPersonDetailRequest final : CatalogGetRequest {
        GetPersonDetailRequest(std::int64_t tmdbPersonID, Locale locale)
            : tmdbPersonID(tmdbPersonID), locale(std::move(locale))
        {
        }
        std::int64_t tmdbPersonID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/people/tmdb/<id>/movies", page, per and locale.
    struct GetPersonMovieCreditsRequest final : PagedCatalogGetRequest {
        GetPersonMovieCreditsRequest(std::int64_t tmdbPersonID, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), tmdbPersonID(tmdbPersonID)
        {
        }
        std::int64_t tmdbPersonID;
        std::string path() const override;
    };

    /// "/api/people/tmdb/<id>/shows", page, per and locale.
    struct GetPersonShowCreditsRequest final : PagedCatalogGetRequest {
        GetPersonShowCreditsRequest(std::int64_t tmdbPersonID, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), tmdbPersonID(tmdbPersonID)
        {
        }
        std::int64_t tmdbPersonID;
        std::string path() const override;
    };

    /// "/api/shows", page, per and locale.
    struct GetShowsRequest final : PagedCatalogGetRequest {
        GetShowsRequest(std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale))
        {
        }
        std::string path() const override { return "/api/shows"; }
    };

    /// "/api/shows/<sort>", page, per and locale.
    struct GetShowLibraryRequest final : PagedCatalogGetRequest {
        GetShowLibraryRequest(ShowLibrarySort sort, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), sort(sort)
        {
        }
        ShowLibrarySort sort;
        std::string path() const override;
    };

    /// "/api/shows/genre/<genre as one path segment>", page, per and locale; refuses an empty,
    /// "." or ".." genre as the movie genre request does.
    struct GetShowsByGenreRequest final : PagedCatalogGetRequest {
        GetShowsByGenreRequest(std::string genre, std::int64_t page, std::int64_t per, Locale locale)
            : PagedCatalogGetRequest(page, per, std::move(locale)), genre(std::move(genre))
        {
        }
        std::string genre;
        std::string path() const override;
        VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;
    };

    /// "/api/shows/recent-episodes": page, per, limit and episodes each only when given, and
    /// the locale; no query at all when nothing is given.
    struct GetRecentEpisodesRequest final : CatalogGetRequest {
        GetRecentEpisodesRequest(std::optional<std::int64_t> page, std::optional<std::int64_t> per,
                                 std::optional<std::int64_t> limit, std::optional<std::int64_t> episodes,
                                 Locale locale)
            : page(page), per(per), limit(limit), episodes(episodes), locale(std::move(locale))
        {
        }
        std::optional<std::int64_t> page;
        std::optional<std::int64_t> per;
        std::optional<std::int64_t> limit;
        std::optional<std::int64_t> episodes;
        Locale locale;
        std::string path() const override { return "/api/shows/recent-episodes"; }
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/shows/<UUID in upper case>", locale alone.
    struct GetShowRequest final : CatalogGetRequest {
        GetShowRequest(boost::uuids::uuid showID, Locale locale) : showID(showID), locale(std::move(locale)) {}
        boost::uuids::uuid showID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/shows/tmdb/<id>", locale alone.
    struct GetTMDBShowDetailRequest final : CatalogGetRequest {
        GetTMDBShowDetailRequest(std::int64_t tmdbID, Locale locale) : tmdbID(tmdbID), locale(std::move(locale)) {}
        std::int64_t tmdbID;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/search": the trimmed query (always), the limit held to 1...50 when given, the
    /// trimmed locale when something remains, and "type" ("movie,show", "movie" or "show")
    /// from the kinds asked for; people play no part.
    struct SearchRequest final : CatalogGetRequest {
        SearchRequest(std::string query, std::optional<std::int64_t> limit, Locale locale,
                      std::vector<SearchMediaType> types)
            : query(std::move(query)), limit(limit), locale(std::move(locale)), types(std::move(types))
        {
        }
        std::string query;
        std::optional<std::int64_t> limit;
        Locale locale;
        std::vector<SearchMediaType> types;
        std::string path() const override { return "/api/search"; }
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "/api/library/status", no query.
    struct GetLibraryStatusRequest final : CatalogGetRequest {
        std::string path() const override { return "/api/library/status"; }
    };

    /// "movie/<id>" below the movie database's base path, with the appended blocks, the API key
    /// when not empty and the language when not empty.
    struct GetDirectTMDBMovieDetailRequest final : CatalogGetRequest {
        GetDirectTMDBMovieDetailRequest(std::int64_t tmdbID, std::optional<std::string> apiKey, Locale locale)
            : tmdbID(tmdbID), apiKey(std::move(apiKey)), locale(std::move(locale))
        {
        }
        std::int64_t tmdbID;
        std::optional<std::string> apiKey;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "tv/<id>" below the movie database's base path, as the movie detail request.
    struct GetDirectTMDBShowDetailRequest final : CatalogGetRequest {
        GetDirectTMDBShowDetailRequest(std::int64_t tmdbID, std::optional<std::string> apiKey, Locale locale)
            : tmdbID(tmdbID), apiKey(std::move(apiKey)), locale(std::move(locale))
        {
        }
        std::int64_t tmdbID;
        std::optional<std::string> apiKey;
        Locale locale;
        std::string path() const override;
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// "search/person" below the movie database's base path: the query unchanged, the page
    /// raised to at least 1, "include_adult" "false", the API key and the language.
    struct GetDirectTMDBPersonSearchRequest final : CatalogGetRequest {
        GetDirectTMDBPersonSearchRequest(std::string query, std::int64_t page, std::optional<std::string> apiKey,
                                         Locale locale)
            : query(std::move(query)), page(page), apiKey(std::move(apiKey)), locale(std::move(locale))
        {
        }
        std::string query;
        std::int64_t page;
        std::optional<std::string> apiKey;
        Locale locale;
        std::string path() const override { return "search/person"; }
        std::optional<VantrelNetwork::QueryParameters> queryParameters() const override;
    };

    /// `decoder` reads the server's replies (snake-case keys), `tmdbDecoder` the movie
    /// database's (keys as written). Without `tmdbClient` movie-database details come through
    /// the server and searches find no people; `tmdbConfiguration` only supplies the API key.
    RemoteCatalogRepository(std::shared_ptr<VantrelNetwork::NetworkClient> client,
                            std::shared_ptr<VantrelNetwork::NetworkClient> tmdbClient,
                            std::optional<TMDBConfiguration> tmdbConfiguration, VantrelNetwork::JSONDecoder decoder,
                            VantrelNetwork::JSONDecoder tmdbDecoder);

    /// The language the movie database is asked for: the locale trimmed, "_" turned into "-";
    /// none when the locale is absent or blank ("es_MX" gives "es-MX").
    static std::optional<std::string> movieDatabaseLanguage(const Locale& locale);

    using CatalogRepository::fetchAllMovies;
    using CatalogRepository::fetchMovies;
    using CatalogRepository::fetchShows;

    Architecture::Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale) override;
    Architecture::Task<MovieListPage> fetchMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                  MovieLibrarySort sort) override;
    Architecture::Task<MovieListPage> fetchMovies(std::string genre, std::int64_t page, std::int64_t per,
                                                  Locale locale) override;
    Architecture::Task<MovieListPage> fetchTopMovies(std::int64_t page, std::int64_t per, Locale locale) override;
    Architecture::Task<MovieListPage> fetchAllMovies(std::int64_t page, std::int64_t per, Locale locale,
                                                     std::optional<AllMoviesSortMode> mode) override;
    Architecture::Task<MovieListPage> fetchRecentMovies(std::int64_t page, std::int64_t per, Locale locale) override;
    Architecture::Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t page, std::int64_t per,
                                                               Locale locale) override;
    Architecture::Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override;
    Architecture::Task<PersonDetail> fetchPerson(std::int64_t tmdbPersonID, Locale locale) override;
    Architecture::Task<PersonFilmographyPage> fetchPersonMovieCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                                      std::int64_t per, Locale locale) override;
    Architecture::Task<PersonFilmographyPage> fetchPersonShowCredits(std::int64_t tmdbPersonID, std::int64_t page,
                                                                     std::int64_t per, Locale locale) override;
    Architecture::Task<TMDBMovieDetail> fetchTMDBMovieDetail(std::int64_t tmdbID, Locale locale) override;
    Architecture::Task<MovieListPage> fetchTrendingMovies(std::int64_t page, Locale locale) override;
    Architecture::Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale) override;
    Architecture::Task<ShowListPage> fetchShows(std::int64_t page, std::int64_t per, Locale locale,
                                                ShowLibrarySort sort) override;
    Architecture::Task<ShowListPage> fetchShows(std::string genre, std::int64_t page, std::int64_t per,
                                                Locale locale) override;
    Architecture::Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t> page,
                                                               std::optional<std::int64_t> per,
                                                               std::optional<std::int64_t> limit,
                                                               std::optional<std::int64_t> episodes,
                                                               Locale locale) override;
    Architecture::Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override;
    Architecture::Task<TMDBShowDetail> fetchTMDBShowDetail(std::int64_t tmdbID, Locale locale) override;
    /// The server's movies and shows and the movie database's people, searched at once as two
    /// child tasks. The server search decides: its failure cancels the people search, waits
    /// for it, and is thrown; a failed people search only leaves the people empty. At most
    /// `limit` people (20 without a limit; never fewer than 1 or more than 20).
    Architecture::Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit, Locale locale,
                                              std::vector<SearchMediaType> types) override;
    Architecture::Task<LibraryStatus> fetchLibraryStatus() override;

private:
    Architecture::Task<SearchResponse> searchCatalogue(std::string query, std::optional<std::int64_t> limit,
                                                       Locale locale, std::vector<SearchMediaType> types);
    Architecture::Task<std::vector<SearchResult>> searchPeople(std::string query, std::optional<std::int64_t> limit,
                                                               Locale locale, std::vector<SearchMediaType> types);
    std::optional<std::string> movieDatabaseAPIKey() const;

    std::shared_ptr<VantrelNetwork::NetworkClient> client_;
    std::shared_ptr<VantrelNetwork::NetworkClient> tmdbClient_;
    std::optional<TMDBConfiguration> tmdbConfiguration_;
    VantrelNetwork::JSONDecoder decoder_;
    VantrelNetwork::JSONDecoder tmdbDecoder_;
};

} // namespace Vantrel
