/*
 * Pins down how the stub repositories answer when used directly and when reached through their
 * dependency keys. A test builds a stub, often with fixtures or a set error, runs its tasks to
 * completion and compares the answers and the recorded calls. Answers come from fixtures rather
 * than arguments, with a few exceptions such as the asset in download options and a saved
 * preferences payload, so many checks send one value and expect another. Defaults reached through
 * a key are shared by the whole process, so tests that write to them must tolerate what earlier
 * reads left behind.
 */
#include "client/data/stubs/StubCatalogRepository.h"
#include "client/data/stubs/StubDownloadsRepository.h"
#include "client/data/stubs/StubFixtures.h"
#include "client/data/stubs/StubPersonalizationRepository.h"
#include "client/data/stubs/StubRatingsRepository.h"
#include "client/data/stubs/StubRecommendationsRepository.h"
#include "client/data/stubs/StubRequestsRepository.h"
#include "client/data/stubs/StubShareLinkRepository.h"
#include "client/data/stubs/StubStatusRepository.h"
#include "client/data/stubs/StubWatchlistRepository.h"

#include "architecture/core/AppError.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/app/CatalogDependencyKeys.h"
#include "client/app/DownloadsDependencyKeys.h"
#include "client/app/RequestsDependencyKeys.h"
#include "client/domain/repositories/VersionedPersonalizationContractError.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Vantrel;
using namespace Architecture;

namespace {

/// Drives the operations, which run on the main executor, on a loop of the test's own.
struct MainLoop {
    // Has to come before scope, which is built from it and must be destroyed before it.
    RunLoop loop;
    ScopedMainExecutor scope{loop};

    template <class T>
    T run(Task<T> task)
    {
        // Resumes the task on this thread's loop until it finishes, so each call in a test is
        // complete before the next one starts.
        return runUntilComplete(loop, std::move(task), std::chrono::seconds(20));
    }
};

// The page has no items; its total serves only as a marker that tells which fixture answered.
MovieListPage moviePage(std::int64_t total)
{
    return MovieListPage({}, PageMetadata(1, 20, total, 1));
}

// Requires page 1 and per 0 whatever was requested, so an answer that echoed the request's paging
// would not pass.
bool isEmptyPage(const auto& page)
{
    return page.items.empty() && page.metadata.page == 1 && page.metadata.per == 0 && page.metadata.total == 0 &&
           page.metadata.pageCount == 0;
}

// Totals 1 to 4 mark the fixtures, so each expected number names the page that must have been
// served.
TEST(CannedCatalogTest, LibraryPagesDeriveOnlyAllAndTopAndEveryAnswerIgnoresItsArguments)
{
    MainLoop main;
    StubCatalogRepository defaults;
    for (const MovieLibrarySort sort : {MovieLibrarySort::all, MovieLibrarySort::top, MovieLibrarySort::libraryPopular,
                                        MovieLibrarySort::highestGrossing, MovieLibrarySort::mostVoted,
                                        MovieLibrarySort::byRuntime}) {
        // Page 3 of 50 is requested, yet the answer has to be page 1 with per 0.
        EXPECT_TRUE(isEmptyPage(main.run(defaults.fetchMovies(3, 50, "en", sort)))) << rawValue(sort);
    }
    for (const ShowLibrarySort sort : {ShowLibrarySort::all, ShowLibrarySort::top, ShowLibrarySort::byRuntime}) {
        EXPECT_TRUE(isEmptyPage(main.run(defaults.fetchShows(1, 20, std::nullopt, sort)))) << rawValue(sort);
    }

    StubCatalogRepository::Fixtures fixtures;
    fixtures.movies = moviePage(1);
    fixtures.topMovies = moviePage(2);
    StubCatalogRepository derived(fixtures);
    // No library page is set for top here, so the answer comes from topMovies, with total 2, and
    // not from movies, with total 1.
    EXPECT_EQ(main.run(derived.fetchMovies(1, 20, std::nullopt, MovieLibrarySort::top)).metadata.total, 2);
    // An entry for a sort wins over the derived page: top now gives 3 instead of 2.
    fixtures.movieLibraryPages = {{MovieLibrarySort::top, moviePage(3)}};
    fixtures.showLibraryPages = {{ShowLibrarySort::top, ShowListPage({}, PageMetadata(1, 20, 4, 1))}};
    StubCatalogRepository replaced(fixtures);
    EXPECT_EQ(main.run(replaced.fetchMovies(1, 20, std::nullopt, MovieLibrarySort::top)).metadata.total, 3);
    // The library entry does not reach this call, which still serves topMovies.
    EXPECT_EQ(main.run(replaced.fetchTopMovies(1, 20, std::nullopt)).metadata.total, 2);
    EXPECT_EQ(main.run(replaced.fetchShows(1, 20, std::nullopt, ShowLibrarySort::top)).metadata.total, 4);
    // Only top was given a show page, so another sort keeps its empty default.
    EXPECT_TRUE(isEmptyPage(main.run(replaced.fetchShows(1, 20, std::nullopt, ShowLibrarySort::all))));
    // Trending and genre lists are `movies`, not the top or complete lists.
    EXPECT_EQ(main.run(replaced.fetchTrendingMovies(2, std::nullopt)).metadata.total, 1);
    // The overload that takes a genre first; the genre does not filter anything.
    EXPECT_EQ(main.run(replaced.fetchMovies("Drama", 1, 20, std::nullopt)).metadata.total, 1);

    // The placeholder titles: one fixed id per repository, whatever is asked for.
    const Movie first = main.run(defaults.fetchMovie(StubFixtures::newID(), std::nullopt));
    EXPECT_EQ(first.title, "Placeholder");
    EXPECT_EQ(first.year, 2024);
    EXPECT_EQ(first.tmdbID, 0);
    // A different id is requested each time, but the movie returned keeps its own.
    EXPECT_EQ(main.run(defaults.fetchMovie(StubFixtures::newID(), std::nullopt)).id, first.id);
    // An id common to all repositories would pass the check above, so a second repository is
    // compared too.
    EXPECT_NE(main.run(replaced.fetchMovie(StubFixtures::newID(), std::nullopt)).id, first.id);
    const PersonDetail person = main.run(defaults.fetchPerson(77, std::nullopt));
    EXPECT_EQ(person.name, "Placeholder Person");
    EXPECT_EQ(person.tmdbPersonID, 1);
    EXPECT_EQ(main.run(defaults.fetchShow(StubFixtures::newID(), std::nullopt)).title, "Placeholder Show");
    // Asked for 550, the stub answers 1: callers cannot match the detail to the id they requested.
    EXPECT_EQ(main.run(defaults.fetchTMDBMovieDetail(550, std::nullopt)).tmdbID, 1);
    EXPECT_EQ(main.run(defaults.fetchTMDBShowDetail(550, std::nullopt)).title, "Placeholder TMDB Show");
    EXPECT_TRUE(main.run(defaults.search("", 5, std::nullopt, {})).isEmpty());
    EXPECT_EQ(main.run(defaults.fetchLibraryStatus()).episodesWith4K, 0);
    EXPECT_EQ(main.run(defaults.fetchAllMovies(1, 20, std::nullopt)).metadata.total, 0);
}

// Each list is read for emptiness, and ratings and watchlist are read again after a write, because
// a write returns a placeholder without storing it.
TEST(CannedPersonalStateTest, ProgressRatingsAndWatchlistAnswerTheirFixturesAndChangeNothing)
{
    MainLoop main;
    StubPersonalizationRepository personal;
    EXPECT_TRUE(main.run(personal.fetchHistory()).empty());
    EXPECT_TRUE(main.run(personal.fetchUnifiedContinueWatching(std::nullopt)).empty());
    const auto page = main.run(personal.fetchMovieHistoryPage(std::nullopt, 5, std::string("c")));
    EXPECT_TRUE(page.items.empty());
    // Even with a cursor passed in, paging ends at once, so a loop that follows nextCursor stops
    // after one page.
    EXPECT_FALSE(page.hasMore);
    EXPECT_FALSE(page.nextCursor.has_value());

    const boost::uuids::uuid movieID = StubFixtures::newID();
    const HistoryEntry progress = main.run(personal.updateProgress(movieID, ProgressUpdateRequest(42, std::nullopt, std::nullopt)));
    // Minute 42 was sent and 0 comes back, so the entry is the fixture and not an echo of the
    // update.
    EXPECT_EQ(progress.runtimeMinute, 0);
    EXPECT_NE(progress.movieID, movieID);
    // The overload with a further id returns the same fixture entry as the one without it.
    EXPECT_EQ(main.run(personal.updateProgress(movieID, ProgressUpdateRequest(42, std::nullopt, std::nullopt),
                                               StubFixtures::newID()))
                  .movieID,
              progress.movieID);
    const ShowHistoryEntry episode = main.run(personal.updateProgress(
        StubFixtures::newID(), StubFixtures::newID(), ProgressUpdateRequest(3, std::nullopt, std::nullopt)));
    EXPECT_EQ(episode.episode.seasonNumber, 1);
    EXPECT_EQ(episode.episode.episodeNumber, 1);
    EXPECT_EQ(episode.episode.title, "Pilot");
    // The nested episode and the entry around it carry different ids, so the two cannot be joined
    // on that id in canned data.
    EXPECT_NE(episode.episode.episodeID, episode.episodeID);
    const TrailerStreamSession trailer = main.run(personal.createTrailerPlaybackSession("any", std::nullopt));
    EXPECT_EQ(trailer.playbackURL.absoluteString(), "https://trailers.vantrel.invalid/trailer.m3u8");
    // The session expires in the distant future and has no renewal time, so nothing prompts a
    // renewal.
    EXPECT_EQ(trailer.expiresAt, StubFixtures::distantFuture());
    EXPECT_FALSE(trailer.renewAfter.has_value());
    EXPECT_FALSE(main.run(personal.cachedHomeSnapshot(std::nullopt)));
    // The versioned reads throw instead of giving an empty answer, so a caller sees an error and
    // not a user without any state.
    EXPECT_THROW(main.run(personal.fetchMovieUserState(movieID, std::nullopt, false)),
                 VersionedPersonalizationContractError);
    EXPECT_THROW(main.run(personal.fetchHomeSections({}, std::nullopt, 10, true)),
                 VersionedPersonalizationContractError);

    StubRatingsRepository ratings;
    const MovieRatingEntry rated = main.run(ratings.rateMovie(movieID, RatingUpdateRequest(3)));
    // A rating of 3 was sent; 8 is the fixture's value.
    EXPECT_EQ(rated.value, 8);
    EXPECT_NE(rated.movieID, movieID);
    // Read after rateMovie on purpose: the rating just given must not appear.
    EXPECT_TRUE(main.run(ratings.fetchMovieRatings(std::nullopt)).empty());
    // Removing a rating that was never stored is accepted; an exception here would fail the test.
    main.run(ratings.removeShowRating(StubFixtures::newID()));
    // Two different shows and two different values give the same showID, because both calls return
    // one fixture entry.
    EXPECT_EQ(main.run(ratings.rateShow(StubFixtures::newID(), RatingUpdateRequest(1))).showID,
              main.run(ratings.rateShow(StubFixtures::newID(), RatingUpdateRequest(2))).showID);

    StubWatchlistRepository watchlist;
    const WatchlistItem added = main.run(watchlist.addToWatchlist(movieID, std::nullopt));
    EXPECT_EQ(added.movie.title, "Placeholder");
    // The item's own movieID and the id of its nested movie differ, as with the episode above.
    EXPECT_NE(added.movie.id, added.movieID);
    // Still empty after the add, so the returned item was not kept.
    EXPECT_TRUE(main.run(watchlist.fetchWatchlist(std::nullopt)).empty());
    EXPECT_EQ(main.run(watchlist.addToShowWatchlist(StubFixtures::newID(), std::nullopt)).show.title,
              "Placeholder Show");
}

// These tasks are waited on with blockingWait and need no main loop.
TEST(CannedStatusTest, ASetErrorFailsEveryCheckUnchangedAndTheCountStillGrows)
{
    StubStatusRepository status(std::make_exception_ptr(AppError::network("down")));
    // Repeated because the error is not used up by the first failure: it stays until it is
    // replaced or cleared.
    for (int call = 0; call < 3; ++call) {
        try {
            blockingWait(status.checkServerStatus());
            ADD_FAILURE() << "the check succeeded";
        } catch (const AppError& error) {
            // Compares the whole error, so wrapping or rewording it in the stub would be noticed.
            EXPECT_EQ(error, AppError::network("down"));
        }
    }
    // Failed checks count as well, so the count must grow before the error is thrown.
    EXPECT_EQ(status.checkCallCount(), 3);
    // A null pointer clears the error; the next check succeeds and brings the count from 3 to 4.
    status.setNextError(nullptr);
    blockingWait(status.checkServerStatus());
    EXPECT_EQ(status.checkCallCount(), 4);
}

TEST(CannedShareLinksTest, EveryCallIsRecordedBeforeASetErrorFailsItAndTheKeysInstanceIsShared)
{
    MainLoop main;
    // The key gives the interface type, so the cast is needed to learn that the default is this
    // stub.
    const auto shared = std::dynamic_pointer_cast<StubShareLinkRepository>(DependencyValues().get<ShareLinkRepositoryKey>());
    ASSERT_NE(shared, nullptr);
    // Read from a second, separate DependencyValues, which shows that the instance does not belong
    // to one container.
    EXPECT_EQ(std::dynamic_pointer_cast<StubShareLinkRepository>(DependencyValues().get<ShareLinkRepositoryKey>()), shared);

    StubShareLinkRepository share;
    const SharePagePreparation prepared = main.run(share.prepare(ShareMediaType::show, 1399, "Throne", std::nullopt,
                                                                 std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    // Show 1399 was prepared, but the answer is movie 278: the request is recorded and does not
    // shape the result.
    EXPECT_EQ(prepared.mediaType, ShareMediaType::movie);
    EXPECT_EQ(prepared.tmdbID, 278);
    EXPECT_TRUE(prepared.url.ends_with("/m/278")) << prepared.url;
    const ShareResolution resolution = main.run(share.resolve(ShareMediaType::movie, 9));
    EXPECT_TRUE(resolution.inLibrary);
    EXPECT_EQ(resolution.libraryItemID, boost::uuids::string_generator()("00000000-0000-0000-0000-000000000001"));
    // Both operations point at the same page, although they were asked about different titles.
    EXPECT_EQ(resolution.url, prepared.url);

    // One error field fails both resolve and prepare, and keeps doing so until it is set back to
    // null.
    share.error = std::make_exception_ptr(AppError::network("offline"));
    EXPECT_THROW(main.run(share.resolve(ShareMediaType::show, 10)), AppError);
    EXPECT_THROW(main.run(share.prepare(ShareMediaType::movie, 11, "Again", std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt)),
                 AppError);
    share.error = nullptr;
    EXPECT_EQ(main.run(share.resolve(ShareMediaType::show, 10)).tmdbID, 278);
    using Prepared = StubShareLinkRepository::PreparedRequest;
    using Resolved = StubShareLinkRepository::ResolvedRequest;
    // Two prepares, the first answered and the second failed, and both are listed.
    EXPECT_EQ(share.preparedRequests(), (std::vector<Prepared>{{ShareMediaType::show, 1399, "Throne"},
                                                               {ShareMediaType::movie, 11, "Again"}}));
    // Title 10 appears twice, once for the failed call and once for the retry after the error was
    // cleared, so duplicates are not merged.
    EXPECT_EQ(share.resolvedRequests(), (std::vector<Resolved>{{ShareMediaType::movie, 9},
                                                               {ShareMediaType::show, 10},
                                                               {ShareMediaType::show, 10}}));
}

// Most checks use a local stub, where the recorded fields hold just the latest call; the last part
// uses the key's shared stub.
TEST(CannedRequestsTest, AnswersAreStoredAndEachCallRecordsWhatItWasAskedOverEveryReaderOfTheKey)
{
    MainLoop main;
    StubRequestsRepository requests;
    // The locale and limit passed here differ from those of the next call, so a value left over
    // from this one would show.
    EXPECT_TRUE(main.run(requests.discover("heat", 2, 20, "es-MX", {MediaRequestMediaType::show})).movies.empty());
    EXPECT_EQ(requests.lastDiscoveryLocale(), "es-MX");
    EXPECT_EQ(requests.lastDiscoveryLimit(), 20);
    main.run(requests.discover("", 1, 5, std::nullopt, {}));
    EXPECT_EQ(requests.lastDiscoveryLocale(), std::nullopt) << "a call without a locale sets it back to absent";
    EXPECT_EQ(requests.lastDiscoveryLimit(), 5);

    // The placeholders: the same fields, ids of their own, for any title asked.
    const MediaRequestSummary looked = main.run(requests.lookup(MediaRequestMediaType::show, 1399, "en"));
    const MediaRequestSummary created = main.run(requests.create(CreateMediaRequest{}, "de"));
    // A show was looked up and an empty request created, yet both must match the same movie
    // placeholder.
    for (const MediaRequestSummary& summary : {looked, created}) {
        EXPECT_EQ(summary.title, "Placeholder Request");
        EXPECT_EQ(summary.tmdbID, 1);
        EXPECT_EQ(summary.mediaType, MediaRequestMediaType::movie);
        EXPECT_EQ(summary.status, MediaRequestStatus::pending);
        EXPECT_EQ(summary.requesterCount, 1);
        EXPECT_TRUE(summary.requestedByCurrentUser);
        EXPECT_TRUE(summary.requestID.has_value());
    }
    // Lookup and create have separate placeholders, so code that compares request ids will not
    // take one for the other.
    EXPECT_NE(looked.requestID, created.requestID);
    EXPECT_EQ(requests.lastLookupLocale(), "en");
    EXPECT_EQ(requests.lastCreateLocale(), "de");

    // Withdrawals are kept in order with duplicates and change nothing that is served.
    requests.mine = {looked};
    const boost::uuids::uuid gone = *looked.requestID;
    main.run(requests.deleteRequest(gone));
    main.run(requests.deleteRequest(gone));
    EXPECT_EQ(requests.deletedRequestIDs(), (std::vector<boost::uuids::uuid>{gone, gone}));
    // The withdrawn request is still served: deleteRequest only records the id and leaves mine
    // alone.
    EXPECT_EQ(main.run(requests.fetchMine("fr")), std::vector<MediaRequestSummary>{looked});
    EXPECT_EQ(requests.lastFetchMineLocale(), "fr");

    // The key's default is one instance: what one reader records, another reads.
    const auto first = std::dynamic_pointer_cast<StubRequestsRepository>(DependencyValues().get<RequestsRepositoryKey>());
    const auto second = std::dynamic_pointer_cast<StubRequestsRepository>(DependencyValues().get<RequestsRepositoryKey>());
    ASSERT_NE(first, nullptr);
    // The shared instance may already hold ids from earlier use, so the check compares growth
    // rather than an absolute size.
    const std::size_t before = first->deletedRequestIDs().size();
    main.run(first->deleteRequest(gone));
    main.run(second->deleteRequest(gone));
    // Each pointer added one id, and reading through the second sees both only if the two are the
    // same object.
    EXPECT_EQ(second->deletedRequestIDs().size(), before + 2);
}

// Covers three separate behaviours: fixed defaults, a save that is echoed but not stored, and an
// error field that belongs to a single operation.
TEST(CannedRecommendationsTest, DefaultsAreEmptySavingChangesNothingAndAnErrorFailsOnlyItsOperation)
{
    MainLoop main;
    StubRecommendationsRepository recommendations;
    const MovieRecommendationResponse movies = main.run(recommendations.fetchRecommendedMovies(10, "en", true, true));
    const ShowRecommendationResponse shows = main.run(recommendations.fetchRecommendedShows(std::nullopt, std::nullopt, false, false));
    EXPECT_TRUE(movies.items.empty());
    EXPECT_TRUE(shows.items.empty());
    // Movies were asked for with flags on and shows with flags off, but the metadata must be the
    // same.
    for (const RecommendationResponseMetadata& metadata : {movies.metadata, shows.metadata}) {
        EXPECT_EQ(metadata.strategy, "stub");
        EXPECT_EQ(metadata.profileVersion, 1);
        EXPECT_EQ(metadata.expiresAt, std::nullopt);
        EXPECT_FALSE(metadata.cacheHit);
        // A fixed date rather than the current time keeps the answer the same on each run.
        EXPECT_EQ(metadata.generatedAt, StubFixtures::distantPast());
    }
    EXPECT_EQ(main.run(recommendations.fetchPreferences()), RecommendationPreferencesPayload::empty());

    RecommendationPreferencesPayload liked = RecommendationPreferencesPayload::empty();
    liked.favoriteGenres = {"Drama"};
    // The payload comes straight back, so a screen that uses the returned value looks saved while
    // a later fetch does not.
    EXPECT_EQ(main.run(recommendations.savePreferences(liked)), liked);
    EXPECT_EQ(main.run(recommendations.fetchPreferences()), RecommendationPreferencesPayload::empty())
        << "saving returns the payload and keeps the stored profile";

    // Feedback answers as configured, whatever title or value is sent.
    const RecommendationFeedbackResponse first =
        main.run(recommendations.sendMovieFeedback(StubFixtures::newID(), RecommendationFeedbackValue::alreadySeen));
    const RecommendationFeedbackResponse again =
        main.run(recommendations.sendMovieFeedback(StubFixtures::newID(), RecommendationFeedbackValue::notInterested));
    // alreadySeen and notInterested were sent for two titles; both answers are equal and say
    // interested.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.feedback, RecommendationFeedbackValue::interested);
    EXPECT_TRUE(first.movieID.has_value());
    EXPECT_EQ(main.run(recommendations.sendShowFeedback(StubFixtures::newID(), RecommendationFeedbackValue::hideFranchise)).mediaType,
              RecommendationMediaType::show);

    recommendations.queryError = std::make_exception_ptr(AppError::network("busy"));
    // Two calls show that the query error stays set instead of being consumed.
    for (int call = 0; call < 2; ++call) {
        try {
            main.run(recommendations.queryRecommendations(RecommendationQueryRequest("something light", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)));
            ADD_FAILURE() << "the query succeeded";
        } catch (const AppError& error) {
            EXPECT_EQ(error, AppError::network("busy"));
        }
    }
    // Run while queryError is still set, which shows that other operations do not look at it.
    EXPECT_TRUE(main.run(recommendations.fetchRecommendedMovies(1, std::nullopt, false, false)).items.empty());
    recommendations.queryError = nullptr;
    const RecommendationQueryResponse query = main.run(recommendations.queryRecommendations(RecommendationQueryRequest("x", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_TRUE(query.items.empty());
    EXPECT_EQ(query.interpretedIntent.summary, "");
    EXPECT_EQ(query.interpretedIntent.confidence, 0);
}

// A copy of the fixture job with another id, so a test can tell which job came back while all
// other fields stay equal.
DownloadPreparationJob jobNamed(const std::string& id)
{
    DownloadPreparationJob job = StubDownloadsRepository::fixtureJob();
    job.jobID = id;
    return job;
}

// Builds from a fixed instant minus the age, so equal arguments give equal records; the swap test
// relies on this to rebuild a stored record. A larger age gives an older record, for instance 60
// seconds before one with the default age of 0. The id is set last to replace the one the
// constructor chose.
MediaDownload recordNamed(const std::string& id, std::chrono::seconds age = std::chrono::seconds(0))
{
    MediaDownload record(StubDownloadsRepository::fixtureJob(), Date(std::chrono::hours(1000)) - age);
    record.id = id;
    return record;
}

// Passes only for a network AppError with exactly this message. A call that returns is reported as
// a failure, and other exception types pass through and fail the test.
void expectThrowsNetwork(const std::function<void()>& call, const char* message)
{
    try {
        call();
        ADD_FAILURE() << "answered instead of failing with " << message;
    } catch (const AppError& error) {
        EXPECT_EQ(error, AppError::network(message));
    }
}

TEST(CannedDownloadsTest, AFreshInstanceAnswersItsFixturesForAnyIdentifier)
{
    MainLoop main;
    StubDownloadsRepository stub;
    const MediaDownloadAsset asked = MediaDownloadAsset::episode(StubFixtures::newID(), StubFixtures::newID());
    const DownloadOptionSet options = main.run(stub.fetchOptions(asked));
    EXPECT_EQ(options.asset, asked) << "the fixture set answers with the asset asked for";
    // ASSERT rather than EXPECT, because the next line indexes the first element.
    ASSERT_EQ(options.videoOptions.size(), 1u);
    EXPECT_EQ(options.videoOptions[0].id, "v-1080p");
    EXPECT_EQ(options.defaults.audioOptionIDs, std::vector<std::string>{"a-en"});
    EXPECT_EQ(main.run(stub.createMovieJob(StubFixtures::newID(), options.defaults)).jobID, "job-default");
    EXPECT_EQ(main.run(stub.fetchJob("job-default")).jobID, "job-default");
    // An unknown id gives the default job instead of a not-found error; fetchBatch below behaves
    // alike.
    EXPECT_EQ(main.run(stub.fetchJob("anything")).jobID, "job-default");
    EXPECT_EQ(main.run(stub.fetchBatch("other")).batchID, "batch-default");
    EXPECT_TRUE(main.run(stub.downloads()).empty());
    // The one fetchOptions call is recorded with the asset it was given.
    EXPECT_EQ(stub.recorded().fetchedOptionAssets, std::vector<MediaDownloadAsset>{asked});
}

TEST(CannedDownloadsTest, QueuedErrorsComeBeforeQueuedAnswersOnePerCallThenTheKnownJob)
{
    MainLoop main;
    StubDownloadsRepository stub;
    // Both queues are filled for one id to fix their order. Four fetches then give the error E,
    // job A, job B and finally the default movie job.
    stub.jobRefreshResponses["J"] = {jobNamed("A"), jobNamed("B")};
    stub.jobRefreshErrors["J"] = {std::make_exception_ptr(AppError::network("E"))};
    expectThrowsNetwork([&] { main.run(stub.fetchJob("J")); }, "E");
    // The failure before took only the error, so A is still first in its queue.
    EXPECT_EQ(main.run(stub.fetchJob("J")).jobID, "A");
    EXPECT_EQ(main.run(stub.fetchJob("J")).jobID, "B");
    EXPECT_EQ(main.run(stub.fetchJob("J")).jobID, "job-default") << "the queues are spent: the movie job";
    // The failed fetch is recorded too, making four entries for four calls.
    EXPECT_EQ(stub.recorded().fetchedJobIDs, (std::vector<std::string>(4, "J")));
    EXPECT_TRUE(stub.jobRefreshErrors["J"].empty());

    // A created job is known by its id until a queue for it exists.
    stub.movieJob = jobNamed("M");
    main.run(stub.createMovieJob(StubFixtures::newID(), {}));
    // Changes the stored copy only. The movieJob fixture has the same id, so the message is what
    // proves that the fetch reads jobByID. at() throws if creating the job did not store it.
    stub.jobByID.at("M").message = "known";
    EXPECT_EQ(main.run(stub.fetchJob("M")).message, "known");

    // A failing season call is still recorded and adds no job.
    stub.createSeasonJobError = std::make_exception_ptr(AppError::network("season"));
    // Given a job S1 so that a batch stored in spite of the error would show up in jobByID.
    stub.seasonBatch = DownloadBatch{"S", {jobNamed("S1")}};
    // Unlike the queued refresh errors, this one is a single field and fails each call while it is
    // set.
    for (int call = 0; call < 2; ++call) {
        expectThrowsNetwork([&] { main.run(stub.createSeasonJobs(StubFixtures::newID(), 2, {})); }, "season");
    }
    EXPECT_EQ(stub.recorded().createdSeasonSelections.size(), 2u);
    EXPECT_FALSE(stub.jobByID.contains("S1"));
}

TEST(CannedDownloadsTest, FileResultsAreBuiltOrCannedAndReportProgressOnlyWhenDownloaded)
{
    MainLoop main;
    StubDownloadsRepository stub;
    std::vector<double> reports;
    // Kept in a named variable because a coroutine lambda reaches its captures through the closure
    // object, which must outlive the task.
    const auto progress = [&](double fraction) -> Task<void> {
        reports.push_back(fraction);
        co_return;
    };
    // Starts without a filename and with an old error, to show the fallback name and that success
    // clears the message.
    MediaDownload unnamed = recordNamed("D");
    unnamed.filename = std::nullopt;
    unnamed.lastErrorMessage = "old";
    const MediaDownload built = main.run(stub.downloadFile(unnamed, progress));
    EXPECT_EQ(built.state, MediaDownloadState::downloaded);
    // The path is made from the record's id and, as no filename is set, the name download.mp4.
    EXPECT_EQ(built.localFilePath, "/tmp/D/download.mp4");
    EXPECT_EQ(built.progress, 1.0);
    EXPECT_EQ(built.lastErrorMessage, std::nullopt);
    // Progress is reported once, at completion, with no steps in between.
    EXPECT_EQ(reports, std::vector<double>{1.0});
    EXPECT_TRUE(main.run(stub.downloads()).empty()) << "a transfer writes nothing to the catalog";

    MediaDownload failed = recordNamed("F");
    failed.state = MediaDownloadState::failed;
    // A result stored under the record's id replaces the built one and is returned as it is, even
    // in the failed state.
    stub.fileDownloadResults.insert_or_assign("F", failed);
    EXPECT_EQ(main.run(stub.downloadFile(recordNamed("F"), progress)), failed);
    EXPECT_EQ(reports.size(), 1u) << "a canned record that is not downloaded reports nothing";

    stub.fileDownloadErrors["X"] = std::make_exception_ptr(AppError::network("disk"));
    expectThrowsNetwork([&] { main.run(stub.downloadFile(recordNamed("X"), progress)); }, "disk");
    // The error for an id is not a queue entry, so a second attempt fails in the same way.
    expectThrowsNetwork([&] { main.run(stub.downloadFile(recordNamed("X"), progress)); }, "disk");
    // Failed transfers are recorded as well, in call order and with the repeated X kept.
    EXPECT_EQ(stub.recorded().downloadedFileIDs, (std::vector<std::string>{"D", "F", "X", "X"}));
}

TEST(CannedDownloadsTest, TheCatalogSwapsOnlyOverAnEqualRecordAndListsNewestFirst)
{
    MainLoop main;
    // The older record is passed first, so finding "new" at the front shows sorting and not
    // insertion order.
    StubDownloadsRepository stub({}, {recordNamed("old", std::chrono::seconds(60)), recordNamed("new")});
    const std::vector<MediaDownload> listed = main.run(stub.downloads());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].id, "new");

    // The second argument is the record the caller believes is stored. Nothing is stored under
    // "x", so there is nothing to match and the swap is refused.
    EXPECT_FALSE(main.run(stub.upsert(recordNamed("x"), recordNamed("missing"))));
    MediaDownload changed = recordNamed("old", std::chrono::seconds(60));
    changed.progress = 0.5;
    // The id and age match the stored record and only progress was changed to 0.5, so the
    // comparison covers more than the id.
    EXPECT_FALSE(main.run(stub.upsert(recordNamed("old"), changed))) << "one differing field refuses the swap";
    // Both refused attempts leave no trace; only swaps that took effect are recorded.
    EXPECT_TRUE(stub.recorded().upsertedDownloads.empty());

    MediaDownload replacement = recordNamed("old");
    replacement.statusMessage = "swapped";
    // The expected record is built afresh and still matches, because the comparison is by value.
    // The replacement's date may differ from the stored one.
    EXPECT_TRUE(main.run(stub.upsert(replacement, recordNamed("old", std::chrono::seconds(60)))));
    EXPECT_EQ(main.run(stub.download("old"))->statusMessage, "swapped");
    EXPECT_EQ(stub.recorded().upsertedDownloads, std::vector<MediaDownload>{replacement});

    // Deleting an unknown id is accepted quietly; an exception would end the test here.
    main.run(stub.deleteDownload("never-stored"));
    main.run(stub.deleteDownload("new"));
    EXPECT_EQ(main.run(stub.download("new")), std::nullopt);
}

// One stub class serves both downloads keys, so only separate instances keep the remote side's
// records apart from the catalog's.
TEST(CannedDownloadsTest, EachDownloadsKeyDefaultsToAnInstanceOfItsOwn)
{
    MainLoop main;
    const DependencyValues values;
    const auto remote = std::dynamic_pointer_cast<StubDownloadsRepository>(values.get<DownloadsRepositoryKey>());
    const auto catalog = std::dynamic_pointer_cast<StubDownloadsRepository>(values.get<DownloadsCatalogRepositoryKey>());
    ASSERT_TRUE(remote && catalog);
    EXPECT_NE(remote, catalog);
    // The catalog instance outlives this test, so the id includes its current size: an empty
    // catalog gives "two-keys-0", and a repeat in the same process, with that record still there,
    // gives "two-keys-1".
    const std::string id = "two-keys-" + std::to_string(main.run(catalog->downloads()).size());
    // Without an expected record the upsert stores unconditionally, so no earlier entry is needed.
    main.run(catalog->upsert(recordNamed(id)));
    EXPECT_TRUE(main.run(catalog->download(id)).has_value());
    // The same id is missing from the remote key's instance, which shows that their storage is
    // separate as well as their addresses.
    EXPECT_FALSE(main.run(remote->download(id)).has_value());
}

TEST(CannedDefaultsTest, OutsideAComposedApplicationAMovieReadAnswersThePlaceholderMovie)
{
    // What a screen made without a composition (the test host, a preview) reads.
    MainLoop main;
    // A context built with no values resolves the use case over the canned catalog, so the read
    // goes from context to use case to stub without any setup.
    const MoviesUseCase movies = DependencyContext().resolve<MoviesUseCaseKey>();
    EXPECT_EQ(main.run(movies.fetchDetail(StubFixtures::newID(), std::nullopt)).title, "Placeholder");
}

} // namespace
