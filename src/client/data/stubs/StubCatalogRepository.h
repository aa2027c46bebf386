#pragma once

#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/CatalogRepository.h"

#include <map>
#include <optional>

namespace Vantrel {

/// A catalogue that answers from stored values, for code that runs without a server: the
/// default of `CatalogRepositoryKey`. Each operation returns the field of its kind, whatever
/// the arguments (no paging, filtering or searching of its own): the plain, genre and trending
/// movie lists `movies`; the plain and genre show lists `shows`; the sorted lists the entry of
/// `movieLibraryPages` / `showLibraryPages` for the order, else an empty page. Each operation
/// hops to the main executor; nothing fails, waits or is recorded. The fields may be changed
/// between calls, on the main executor.
class StubCatalogRepository final : public CatalogRepository, public CannedRepository {
public:
    /// Everything the constructor takes; every field has a default. A single title left out is
    /// a fixture made once at construction ("Placeholder", "Placeholder Person", "Placeholder
    /// Show", "Placeholder TMDB Movie", "Placeholder TMDB Show"; the library titles with new
    /// ids, the people and movie-database details with id 1). `movieLibraryPages` starts from
    /// `all` → `allMovies` and `top` → `topMovies`, which entries given here replace; the show
    /// pages are exactly the ones given.
    struct Fixtures {
        MovieListPage movies = emptyMovieListPage();
        std::optional<Movie> movie;
        std::optional<PersonDetail> person;
        PersonFilmographyPage personMovieCredits = PersonFilmographyPage({}, emptyPageMetadata());
        PersonFilmographyPage personShowCredits = PersonFilmographyPage({}, emptyPageMetadata());
        std::optional<TMDBMovieDetail> tmdbMovieDetail;
        ShowListPage shows = emptyShowListPage();
        std::optional<Show> show;
        std::optional<TMDBShowDetail> tmdbShowDetail;
        MovieListPage topMovies = emptyMovieListPage();
        MovieListPage allMovies = emptyMovieListPage();
        std::map<MovieLibrarySort, MovieListPage> movieLibraryPages;
        MovieListPage recentMovies = emptyMovieListPage();
        MovieListPage latestReleaseMovies = emptyMovieListPage();
        std::map<ShowLibrarySort, ShowListPage> showLibraryPages;
        RecentEpisodesPage recentEpisodes = RecentEpisodesPage({}, emptyPageMetadata());
        SearchResponse searchResponse;
        LibraryStatus libraryStatus = LibraryStatus(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    };

    /// Page 1, per 0, total 0, page count 0.
    static PageMetadata emptyPageMetadata() { return PageMetadata(1, 0, 0, 0); }
    static MovieListPage emptyMovieListPage() { return MovieListPage({}, emptyPageMetadata()); }
    static ShowListPage emptyShowListPage() { return ShowListPage({}, emptyPageMetadata()); }

    StubCatalogRepository();
    explicit StubCatalogRepository(Fixtures fixtures);

    using CatalogRepository::fetchAllMovies;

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
    Architecture::Task<SearchResponse> search(std::string query, std::optional<std::int64_t> limit, Locale locale,
                                              std::vector<SearchMediaType> types) override;
    Architecture::Task<LibraryStatus> fetchLibraryStatus() override;

    MovieListPage movies;
    Movie movie;
    PersonDetail person;
    PersonFilmographyPage personMovieCredits;
    PersonFilmographyPage personShowCredits;
    TMDBMovieDetail tmdbMovieDetail;
    ShowListPage shows;
    Show show;
    TMDBShowDetail tmdbShowDetail;
    MovieListPage topMovies;
    MovieListPage allMovies;
    std::map<MovieLibrarySort, MovieListPage> movieLibraryPages;
    MovieListPage recentMovies;
    MovieListPage latestReleaseMovies;
    std::map<ShowLibrarySort, ShowListPage> showLibraryPages;
    RecentEpisodesPage recentEpisodes;
    SearchResponse searchResponse;
    LibraryStatus libraryStatus;
};

} // namespace Vantrel
