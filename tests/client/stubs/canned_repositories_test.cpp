#include "client/data/stubs/StubCatalogRepository.h"
#include "client/data/stubs/StubFixtures.h"
#include "client/data/stubs/StubPersonalizationRepository.h"
#include "client/data/stubs/StubRatingsRepository.h"
#include "client/data/stubs/StubShareLinkRepository.h"
#include "client/data/stubs/StubStatusRepository.h"
#include "client/data/stubs/StubWatchlistRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/repositories/VersionedPersonalizationContractError.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <chrono>

using namespace Vantrel;
using namespace Architecture;

namespace {

/// Drives the operations, which run on the main executor, on a loop of the test's own.
struct MainLoop {
    RunLoop loop;
    ScopedMainExecutor scope{loop};

    template <class T>
    T run(Task<T> task)
    {
        return runUntilComplete(loop, std::move(task), std::chrono::seconds(20));
    }
};

MovieListPage moviePage(std::int64_t total)
{
    return MovieListPage({}, PageMetadata(1, 20, total, 1));
}

bool isEmptyPage(const auto& page)
{
    return page.items.empty() && page.metadata.page == 1 && page.metadata.per == 0 && page.metadata.total == 0 &&
           page.metadata.pageCount == 0;
}

TEST(CannedCatalogTest, LibraryPagesDeriveOnlyAllAndTopAndEveryAnswerIgnoresItsArguments)
{
    MainLoop main;
    StubCatalogRepository defaults;
    for (const MovieLibrarySort sort : {MovieLibrarySort::all, MovieLibrarySort::top, MovieLibrarySort::libraryPopular,
                                        MovieLibrarySort::highestGrossing, MovieLibrarySort::mostVoted,
                                        MovieLibrarySort::byRuntime}) {
        EXPECT_TRUE(isEmptyPage(main.run(defaults.fetchMovies(3, 50, "en", sort)))) << rawValue(sort);
    }
    for (const ShowLibrarySort sort : {ShowLibrarySort::all, ShowLibrarySort::top, ShowLibrarySort::byRuntime}) {
        EXPECT_TRUE(isEmptyPage(main.run(defaults.fetchShows(1, 20, std::nullopt, sort)))) << rawValue(sort);
    }

    StubCatalogRepository::Fixtures fixtures;
    fixtures.movies = moviePage(1);
    fixtures.topMovies = moviePage(2);
    StubCatalogRepository derived(fixtures);
    EXPECT_EQ(main.run(derived.fetchMovies(1, 20, std::nullopt, MovieLibrarySort::top)).metadata.total, 2);
    fixtures.movieLibraryPages = {{MovieLibrarySort::top, moviePage(3)}};
    fixtures.showLibraryPages = {{ShowLibrarySort::top, ShowListPage({}, PageMetadata(1, 20, 4, 1))}};
    StubCatalogRepository replaced(fixtures);
    EXPECT_EQ(main.run(replaced.fetchMovies(1, 20, std::nullopt, MovieLibrarySort::top)).metadata.total, 3);
    EXPECT_EQ(main.run(replaced.fetchTopMovies(1, 20, std::nullopt)).metadata.total, 2);
    EXPECT_EQ(main.run(replaced.fetchShows(1, 20, std::nullopt, ShowLibrarySort::top)).metadata.total, 4);
    EXPECT_TRUE(isEmptyPage(main.run(replaced.fetchShows(1, 20, std::nullopt, ShowLibrarySort::all))));
    // Trending and genre lists are `movies`, not the top or complete lists.
    EXPECT_EQ(main.run(replaced.fetchTrendingMovies(2, std::nullopt)).metadata.total, 1);
    EXPECT_EQ(main.run(replaced.fetchMovies("Drama", 1, 20, std::nullopt)).metadata.total, 1);

    // The placeholder titles: one fixed id per repository, whatever is asked for.
    const Movie first = main.run(defaults.fetchMovie(StubFixtures::newID(), std::nullopt));
    EXPECT_EQ(first.title, "Placeholder");
    EXPECT_EQ(first.year, 2024);
    EXPECT_EQ(first.tmdbID, 0);
    EXPECT_EQ(main.run(defaults.fetchMovie(StubFixtures::newID(), std::nullopt)).id, first.id);
    EXPECT_NE(main.run(replaced.fetchMovie(StubFixtures::newID(), std::nullopt)).id, first.id);
    const PersonDetail person = main.run(defaults.fetchPerson(77, std::nullopt));
    EXPECT_EQ(person.name, "Placeholder Person");
    EXPECT_EQ(person.tmdbPersonID, 1);
    EXPECT_EQ(main.run(defaults.fetchShow(StubFixtures::newID(), std::nullopt)).title, "Placeholder Show");
    EXPECT_EQ(main.run(defaults.fetchTMDBMovieDetail(550, std::nullopt)).tmdbID, 1);
    EXPECT_EQ(main.run(defaults.fetchTMDBShowDetail(550, std::nullopt)).title, "Placeholder TMDB Show");
    EXPECT_TRUE(main.run(defaults.search("", 5, std::nullopt, {})).isEmpty());
    EXPECT_EQ(main.run(defaults.fetchLibraryStatus()).episodesWith4K, 0);
    EXPECT_EQ(main.run(defaults.fetchAllMovies(1, 20, std::nullopt)).metadata.total, 0);
}

TEST(CannedPersonalStateTest, ProgressRatingsAndWatchlistAnswerTheirFixturesAndChangeNothing)
{
    MainLoop main;
    StubPersonalizationRepository personal;
    EXPECT_TRUE(main.run(personal.fetchHistory()).empty());
    EXPECT_TRUE(main.run(personal.fetchUnifiedContinueWatching(std::nullopt)).empty());
    const auto page = main.run(personal.fetchMovieHistoryPage(std::nullopt, 5, std::string("c")));
    EXPECT_TRUE(page.items.empty());
    EXPECT_FALSE(page.hasMore);
    EXPECT_FALSE(page.nextCursor.has_value());

    const boost::uuids::uuid movieID = StubFixtures::newID();
    const HistoryEntry progress = main.run(personal.updateProgress(movieID, ProgressUpdateRequest(42, std::nullopt, std::nullopt)));
    EXPECT_EQ(progress.runtimeMinute, 0);
    EXPECT_NE(progress.movieID, movieID);
    EXPECT_EQ(main.run(personal.updateProgress(movieID, ProgressUpdateRequest(42, std::nullopt, std::nullopt),
                                               StubFixtures::newID()))
                  .movieID,
              progress.movieID);
    const ShowHistoryEntry episode = main.run(personal.updateProgress(
        StubFixtures::newID(), StubFixtures::newID(), ProgressUpdateRequest(3, std::nullopt, std::nullopt)));
    EXPECT_EQ(episode.episode.seasonNumber, 1);
    EXPECT_EQ(episode.episode.episodeNumber, 1);
    EXPECT_EQ(episode.episode.title, "Pilot");
    EXPECT_NE(episode.episode.episodeID, episode.episodeID);
    const TrailerStreamSession trailer = main.run(personal.createTrailerPlaybackSession("any", std::nullopt));
    EXPECT_EQ(trailer.playbackURL.absoluteString(), "https://trailers.vantrel.invalid/trailer.m3u8");
    EXPECT_EQ(trailer.expiresAt, StubFixtures::distantFuture());
    EXPECT_FALSE(trailer.renewAfter.has_value());
    EXPECT_FALSE(main.run(personal.cachedHomeSnapshot(std::nullopt)).has_value());
    EXPECT_THROW(main.run(personal.fetchMovieUserState(movieID, std::nullopt, false)),
                 VersionedPersonalizationContractError);
    EXPECT_THROW(main.run(personal.fetchHomeSections({}, std::nullopt, 10, true)),
                 VersionedPersonalizationContractError);

    StubRatingsRepository ratings;
    const MovieRatingEntry rated = main.run(ratings.rateMovie(movieID, RatingUpdateRequest(3)));
    EXPECT_EQ(rated.value, 8);
    EXPECT_NE(rated.movieID, movieID);
    EXPECT_TRUE(main.run(ratings.fetchMovieRatings(std::nullopt)).empty());
    main.run(ratings.removeShowRating(StubFixtures::newID()));
    EXPECT_EQ(main.run(ratings.rateShow(StubFixtures::newID(), RatingUpdateRequest(1))).showID,
              main.run(ratings.rateShow(StubFixtures::newID(), RatingUpdateRequest(2))).showID);

    StubWatchlistRepository watchlist;
    const WatchlistItem added = main.run(watchlist.addToWatchlist(movieID, std::nullopt));
    EXPECT_EQ(added.movie.title, "Placeholder");
    EXPECT_NE(added.movie.id, added.movieID);
    EXPECT_TRUE(main.run(watchlist.fetchWatchlist(std::nullopt)).empty());
    EXPECT_EQ(main.run(watchlist.addToShowWatchlist(StubFixtures::newID(), std::nullopt)).show.title,
              "Placeholder Show");
}

TEST(CannedStatusTest, ASetErrorFailsEveryCheckUnchangedAndTheCountStillGrows)
{
    StubStatusRepository status(std::make_exception_ptr(AppError::network("down")));
    for (int call = 0; call < 3; ++call) {
        try {
            blockingWait(status.checkServerStatus());
            ADD_FAILURE() << "the check succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::network("down"));
        }
    }
    EXPECT_EQ(status.checkCallCount(), 3);
    status.setNextError(nullptr);
    blockingWait(status.checkServerStatus());
    EXPECT_EQ(status.checkCallCount(), 4);
}

TEST(CannedShareLinksTest, EveryCallIsRecordedBeforeASetErrorFailsItAndTheKeysInstanceIsShared)
{
    MainLoop main;
    const auto shared = std::dynamic_pointer_cast<StubShareLinkRepository>(DependencyValues().get<ShareLinkRepositoryKey>());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<StubShareLinkRepository>(DependencyValues().get<ShareLinkRepositoryKey>()), shared);

    StubShareLinkRepository share;
    const SharePagePreparation prepared = main.run(share.prepare(ShareMediaType::show, 1399, "Throne", std::nullopt,
                                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(prepared.mediaType, ShareMediaType::movie);
    EXPECT_EQ(prepared.tmdbID, 278);
    EXPECT_TRUE(prepared.url.ends_with("/m/278")) << prepared.url;
    const ShareResolution resolution = main.run(share.resolve(ShareMediaType::movie, 9));
    EXPECT_TRUE(resolution.inLibrary);
    EXPECT_EQ(resolution.libraryItemID, boost::uuids::string_generator()("00000000-0000-0000-0000-000000000001"));
    EXPECT_EQ(resolution.url, prepared.url);

    share.error = std::make_exception_ptr(AppError::network("offline"));
    EXPECT_THROW(main.run(share.resolve(ShareMediaType::show, 10)), AppError);
    EXPECT_THROW(main.run(share.prepare(ShareMediaType::movie, 11, "Again", std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt)),
                 AppError);
    share.error = nullptr;
    EXPECT_EQ(main.run(share.resolve(ShareMediaType::show, 10)).tmdbID, 278);
    using Prepared = StubShareLinkRepository::PreparedRequest;
    using Resolved = StubShareLinkRepository::ResolvedRequest;
    EXPECT_EQ(share.preparedRequests(), (std::vector<Prepared>{{ShareMediaType::show, 1399, "Throne"},
                                                               {ShareMediaType::movie, 11, "Again"}}));
    EXPECT_EQ(share.resolvedRequests(), (std::vector<Resolved>{{ShareMediaType::movie, 9},
                                                               {ShareMediaType::show, 10},
                                                               {ShareMediaType::show, 10}}));
}

TEST(CannedDefaultsTest, OutsideAComposedApplicationAMovieReadAnswersThePlaceholderMovie)
{
    // What a screen made without a composition (the test host, a preview) reads.
    MainLoop main;
    const MoviesUseCase movies = DependencyContext().resolve<MoviesUseCaseKey>();
    EXPECT_EQ(main.run(movies.fetchDetail(StubFixtures::newID(), std::nullopt)).title, "Placeholder");
}

} // namespace
