/*
 * Tests how history entries that lack their movie or show get one: a detail is fetched by id,
 * turned into a list item, kept in a cache and put on the entry. The helpers for language codes
 * and item building are tested first, then the movie enricher over a fake catalogue, then the
 * cache by itself and under several threads. Time comes from a manual clock handed over through
 * the dependency context, so a cached item expires only when a test moves the time.
 */
#include "client/account_test_support.h"
#include "client/catalog/catalog_test_support.h"

#include "architecture/core/AppError.h"
#include "architecture/core/ManualClock.h"
#include "architecture/di/DependencyContext.h"
#include "architecture/di/DependencyKeys.h"
#include "architecture/presentation/Identifiers.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Spawn.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/presentation/shared/HistoryEnrichment.h"
#include "client/presentation/shared/HistoryMetadataCache.h"
#include "client/presentation/shared/HistoryMovieEnricher.h"
#include "client/presentation/shared/ShowHistoryEnricher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Vantrel {
namespace {

using Architecture::Task;
using namespace std::chrono_literals;

/// Answers movie and show details from JSON by id at once, or fails for the ids listed; counts
/// every detail request. Any thread.
class DetailCatalog final : public CatalogRepository {
public:
    // The mutex does not guard these three: a test fills them before the first request, and from
    // then on they are only read.
    std::map<boost::uuids::uuid, std::string> movies;
    std::map<boost::uuids::uuid, std::string> shows;
    std::set<boost::uuids::uuid> failing;

    std::vector<std::string> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    Task<Movie> fetchMovie(boost::uuids::uuid id, Locale locale) override
    {
        // Recorded before the failure check, so failed requests count too. The text is the kind,
        // the id and the locale, with "-" for no locale.
        record("movie " + AccountCoding::uuidText(id) + " " + locale.value_or("-"));
        if (failing.contains(id)) {
            throw Architecture::AppError::unknown("offline");
        }
        // at() throws for an id the test did not register, so a stray request fails instead of
        // yielding an empty movie.
        co_return AccountTesting::plainDecoder().decode<Movie>(movies.at(id));
    }
    // One id may name both a movie and a show, as in the threaded test, so the leading word keeps
    // their requests apart.
    Task<Show> fetchShow(boost::uuids::uuid id, Locale locale) override
    {
        record("show " + AccountCoding::uuidText(id) + " " + locale.value_or("-"));
        if (failing.contains(id)) {
            throw Architecture::AppError::unknown("offline");
        }
        co_return AccountTesting::plainDecoder().decode<Show>(shows.at(id));
    }

    // The overrides that only throw contain no co_return and so are not coroutines: the exception
    // leaves at the call itself, not when a task is awaited.
    Task<MovieListPage> fetchMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchMovies(std::string, std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchTopMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchAllMovies(std::int64_t, std::int64_t, Locale, std::optional<AllMoviesSortMode>) override
    {
        throw unused();
    }
    Task<MovieListPage> fetchRecentMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchLatestReleaseMovies(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<MovieListPage> fetchTrendingMovies(std::int64_t, Locale) override { throw unused(); }
    Task<ShowListPage> fetchShows(std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<ShowListPage> fetchShows(std::string, std::int64_t, std::int64_t, Locale) override { throw unused(); }
    Task<RecentEpisodesPage> fetchRecentEpisodes(std::optional<std::int64_t>, std::optional<std::int64_t>,
                                                 std::optional<std::int64_t>, std::optional<std::int64_t>, Locale) override
    {
        throw unused();
    }
    Task<SearchResponse> search(std::string, std::optional<std::int64_t>, Locale, std::vector<SearchMediaType>) override
    {
        throw unused();
    }
    Task<LibraryStatus> fetchLibraryStatus() override { throw unused(); }

private:
    static Architecture::AppError unused() { return Architecture::AppError::notFound(); }
    void record(std::string request)
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// List keys that complete a movie's "tmdb" object. The text has no comma at either end, so the
// caller writes the one in front.
const std::string tmdbLists = R"("videos":[],"credits":[],"altTitles":[],"releases":[],"keywords":[],"related":[])";

// An empty `tmdb` leaves the key out altogether. The year is always 1995, which the expected list
// items below repeat; the title goes in unescaped.
std::string movieJSON(const std::string& title, const std::string& tmdb = "")
{
    return R"({"title":")" + title + R"(","year":1995,"hlsRoot":"r","videoVariants":[],"audioTracks":[],"subtitles":[])" +
           (tmdb.empty() ? "" : R"(,"tmdb":)" + tmdb) + "}";
}

// Language "-" leaves the iso6391 key out; any other text is written as it is.
std::string image(const std::string& kind, const std::string& path, const std::string& language)
{
    return R"({"kind":")" + kind + R"(","filePath":")" + path + R"(")" +
           (language == "-" ? "" : R"(,"iso6391":")" + language + R"(")") + "}";
}

// Runtime 42 and rating 4 are read back later, to see that filling in the movie leaves the rest of
// the entry alone.
HistoryEntry movieEntry(boost::uuids::uuid id, std::optional<MovieListItem> movie = std::nullopt)
{
    return HistoryEntry(id, 42, std::nullopt, 4, std::move(movie));
}

/// The enrichers' world: the detail catalogue, a manual clock and a recording logger, with a run
/// loop as the main executor. Every test uses fresh ids, since the cache is the process's.
struct EnrichmentWorld {
    CatalogTesting::MainLoop main;
    std::shared_ptr<DetailCatalog> catalog = std::make_shared<DetailCatalog>();
    std::shared_ptr<Architecture::ManualClock> clock =
        std::make_shared<Architecture::ManualClock>(Architecture::Date(std::chrono::hours(24 * 365 * 50)));
    std::shared_ptr<AccountTesting::RecordingLogger> logger = std::make_shared<AccountTesting::RecordingLogger>();
    // Kept apart from `logger`, so that a test can compare the enrichers' lines in full without
    // the use cases' lines among them.
    std::shared_ptr<AccountTesting::RecordingLogger> useCaseLogger = std::make_shared<AccountTesting::RecordingLogger>();

    Architecture::DependencyContext context() const
    {
        return Architecture::DependencyContext().overriding(
            [&](Architecture::DependencyValues& values) { values.set<Architecture::ClockKey>(clock); });
    }
    std::vector<HistoryEntry> enrichMovies(std::vector<HistoryEntry> entries, std::size_t maxEntries,
                                           std::optional<std::string> locale = "en-US")
    {
        // Built inside the scope, where the manual clock is in force; enrich itself runs after the
        // scope has ended. Each call makes a new enricher, so whatever is remembered between two
        // calls comes from the shared cache. The 300 is the lifetime of a cached item in seconds.
        const HistoryMovieEnricher enricher = context().scope([&] {
            return HistoryMovieEnricher(MoviesUseCase(catalog, useCaseLogger), std::move(locale), logger, maxEntries, 300);
        });
        return main.run(enricher.enrich(std::move(entries)));
    }
    std::vector<ShowHistoryEntry> enrichShows(std::vector<ShowHistoryEntry> entries, std::optional<std::string> locale)
    {
        const ShowHistoryEnricher enricher = context().scope([&] {
            return ShowHistoryEnricher(ShowsUseCase(catalog, useCaseLogger), std::move(locale), logger, entries.size(), 300);
        });
        return main.run(enricher.enrich(std::move(entries)));
    }
};

TEST(HistoryEnrichment, LanguageCodesOfLocalesAndImages)
{
    // Only a hyphen divides a locale: "en-US" gives "en", while "pt_BR" stays whole as "pt_br".
    // Empty parts are skipped, so "-en" gives "en" and "--" gives no code.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> locales{
        {"pt_BR", "pt_br"}, {"-en", "en"}, {"en-US", "en"}, {"DE", "de"}, {"", std::nullopt}, {"--", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [locale, code] : locales) {
        EXPECT_EQ(HistoryEnrichment::localeLanguageCode(locale), code) << locale.value_or("(none)");
    }
    // Image languages are trimmed and divided at a hyphen or an underscore, so " en-GB " and
    // "EN_us" both give "en". Blank text or a lone "_" means no language.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> images{
        {" en-GB ", "en"}, {"EN_us", "en"}, {"fr", "fr"}, {"  ", std::nullopt}, {"_", std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [language, code] : images) {
        EXPECT_EQ(HistoryEnrichment::imageLanguage(language), code) << language.value_or("(none)");
    }
}

TEST(HistoryEnrichment, MovieItemsTakeTheFirstTextAndTheImagesOfTheLanguage)
{
    const boost::uuids::uuid id = Architecture::presentation::newUUID();
    // The first text that is not blank wins, field by field and whatever language is asked for:
    // the French overview is blank, so the trimmed English "Plot." is used, while the tagline
    // "Tag" still comes from the French entry.
    const Movie movie = AccountTesting::plainDecoder().decode<Movie>(movieJSON(
        "Heat", R"({"core":{"tmdbID":1,"runtime":170,"voteAverage":8.3,"voteCount":9,"adult":false,"posterPath":"/core-poster","backdropPath":"/core-back"},)"
                R"("locales":[{"locale":"fr","overview":"  ","tagline":"Tag"},{"locale":"en","overview":" Plot. "}],"images":[)" +
                    image("Poster", "/fr", "fr") + "," + image("Poster", "/none", "-") + "," + image("Poster", "/en", "EN") +
                    "," + image("logo", "/logo-empty", "") + "]," + tmdbLists + "}"));
    struct Case {
        std::optional<std::string> languageCode;
        const char* poster;
        const char* logo;
    };
    // For "en" the poster marked "EN" wins. Without a code, or with "pt_br", which no image has,
    // the poster without a language is taken and not the French one listed first. No backdrop
    // image is given, so the backdrop is the core record's in each row.
    for (const Case& row : {Case{"en", "/en", "/logo-empty"}, Case{std::nullopt, "/none", "/logo-empty"},
                            Case{"pt_br", "/none", "/logo-empty"}}) {
        const MovieListItem item = makeHistoryMovieListItem(movie, id, row.languageCode);
        EXPECT_EQ(item, MovieListItem(id, "Heat", "Plot.", "Tag", 8.3, 9, {}, 1995, 170, false,
                                      ImageGroup(row.poster, "/core-back", row.logo), {}))
            << row.languageCode.value_or("(none)");
    }
    // No poster image: the core poster; no logo image: no logo.
    const Movie plain = AccountTesting::plainDecoder().decode<Movie>(
        movieJSON("Plain", R"({"core":{"tmdbID":2,"posterPath":"/core-poster"},"locales":[],"images":[],)" + tmdbLists + "}"));
    EXPECT_EQ(makeHistoryMovieListItem(plain, id, "en").images, ImageGroup("/core-poster", std::nullopt, std::nullopt));
    // Without movie-database data: id, title and year only.
    const MovieListItem bare = makeHistoryMovieListItem(AccountTesting::plainDecoder().decode<Movie>(movieJSON("Bare")), id, "en");
    EXPECT_EQ(bare, MovieListItem(id, "Bare", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, 1995,
                                  std::nullopt, std::nullopt, std::nullopt, {}));
}

TEST(HistoryEnrichment, AShowWithoutACoreRecordKeepsOnlyWhatItsImagesGive)
{
    const boost::uuids::uuid id = Architecture::presentation::newUUID();
    // The poster has no language, yet it is used for "en", since no poster matches better.
    const Show show = AccountTesting::plainDecoder().decode<Show>(
        R"({"title":"Harbor Lights","seasons":[],"episodes":[],"tmdb":{"locales":[],"images":[)" +
        image("poster", "/poster", "-") + "]}}");
    EXPECT_EQ(makeHistoryShowListItem(show, id, "en"),
              ShowListItem(id, "Harbor Lights", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                           ImageGroup("/poster", std::nullopt, std::nullopt), {}));
}

TEST(HistoryEnrichment, OnlyTheFirstMaxEntriesWithoutTheirMovieAreFilledOneRequestATitle)
{
    EnrichmentWorld world;
    std::vector<boost::uuids::uuid> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(Architecture::presentation::newUUID());
        world.catalog->movies[ids.back()] = movieJSON("M" + std::to_string(i));
    }
    // The title differs from the "M1" the catalogue would give, so replacing this movie would show
    // in the result.
    const MovieListItem kept(ids[1], "Kept", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, {});
    const std::vector<HistoryEntry> page{movieEntry(ids[0]), movieEntry(ids[1], kept), movieEntry(ids[0]),
                                         movieEntry(ids[2]), movieEntry(ids[0])};

    // None, two, and more than the page.
    EXPECT_EQ(world.enrichMovies({}, 5), std::vector<HistoryEntry>{});
    EXPECT_EQ(world.enrichMovies(page, 0), page);
    EXPECT_TRUE(world.catalog->requests().empty());
    // The limit counts places on the page, not gaps filled. With 2 the pass looks at places 0 and
    // 1; place 1 already has its movie, and the second copy of ids[0] at place 2 stays empty
    // although its item has just been built.
    const std::vector<HistoryEntry> two = world.enrichMovies(page, 2);
    ASSERT_TRUE(two[0].movie);
    EXPECT_EQ(two[0].movie->title, "M0");
    EXPECT_EQ(two[1], page[1]); // it had its movie: no request, nothing stored
    EXPECT_EQ(std::vector<HistoryEntry>(two.begin() + 2, two.end()), std::vector<HistoryEntry>(page.begin() + 2, page.end()));
    const std::vector<HistoryEntry> all = world.enrichMovies(page, 10);
    EXPECT_EQ(all[2].movie, two[0].movie);
    EXPECT_EQ(all[4].movie, two[0].movie);
    EXPECT_EQ(all[3].movie->title, "M2");
    EXPECT_EQ(all[3].runtimeMinute, 42);
    EXPECT_EQ(all[3].myRating, 4);
    // M0 once (the second call found it in the cache), M2 once; M1 never.
    EXPECT_EQ(world.catalog->requests(), (std::vector<std::string>{"movie " + AccountCoding::uuidText(ids[0]) + " en-US",
                                                                   "movie " + AccountCoding::uuidText(ids[2]) + " en-US"}));
    // Had "Kept" been cached from the earlier pages, this call would return it and the count would
    // stay at 2.
    EXPECT_EQ(world.enrichMovies({movieEntry(ids[1])}, 1)[0].movie->title, "M1");
    EXPECT_EQ(world.catalog->requests().size(), 3u);
}

TEST(HistoryEnrichment, AFailedTitleIsLoggedOnceAndTriedAgainByTheNextCall)
{
    EnrichmentWorld world;
    const boost::uuids::uuid id = Architecture::presentation::newUUID();
    world.catalog->failing.insert(id);
    const std::vector<HistoryEntry> page{movieEntry(id), movieEntry(id)};
    // A failed title does not fail the pass: the entries come back as they were, and both copies
    // share one request and one log line.
    EXPECT_EQ(world.enrichMovies(page, 2), page);
    EXPECT_EQ(world.catalog->requests().size(), 1u);
    EXPECT_EQ(world.logger->lines(), (std::vector<std::string>{"ERROR HistoryMovieEnricher failed movieID=" +
                                                               AccountCoding::uuidText(id) + " error=offline"}));
    // A failure leaves nothing in the cache, so this call asks again and the total goes from 1 to
    // 2.
    world.enrichMovies(page, 2);
    EXPECT_EQ(world.catalog->requests().size(), 2u);
}

TEST(HistoryEnrichment, CachedItemsLiveTheirLifetimeWhateverTheLocale)
{
    EnrichmentWorld world;
    const boost::uuids::uuid id = Architecture::presentation::newUUID();
    world.catalog->movies[id] = movieJSON("Stored", R"({"core":{"tmdbID":3},"locales":[],"images":[)" +
                                                        image("poster", "/de", "de") + "," + image("poster", "/fr", "fr") +
                                                        "]," + tmdbLists + "}");
    const auto first = world.enrichMovies({movieEntry(id)}, 1, "de");
    EXPECT_EQ(first[0].movie->images->primaryPosterPath, "/de");
    world.clock->advance(std::chrono::duration_cast<Architecture::Duration>(299.9s));
    EXPECT_EQ(world.enrichMovies({movieEntry(id)}, 1, "fr"), first); // built for "de", served as it is
    EXPECT_EQ(world.catalog->requests().size(), 1u);
    // Now the age is exactly 300 seconds, which already counts as expired. The item is fetched
    // again and built for "fr", so the poster changes with it.
    world.clock->advance(std::chrono::duration_cast<Architecture::Duration>(0.1s));
    EXPECT_EQ(world.enrichMovies({movieEntry(id)}, 1, "fr")[0].movie->images->primaryPosterPath, "/fr");
    EXPECT_EQ(world.catalog->requests().size(), 2u);
}

TEST(HistoryMetadataCache, AnItemIsServedUntilItsLifetimeEndsThenForgotten)
{
    CatalogTesting::MainLoop main;
    HistoryMetadataCache cache;
    const boost::uuids::uuid id = Architecture::presentation::newUUID();
    const Architecture::Date t = Architecture::Date(std::chrono::hours(1000));
    const MovieListItem item(id, "Cached", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, {});
    // The cache is told the time with each call and needs no clock: stored at t for 300 seconds,
    // the item is served at t + 299.9 s and gone at t + 300 s.
    main.run(cache.storeMovieItem(item, id, 300, t));
    EXPECT_EQ(main.run(cache.movieItem(id, t + std::chrono::duration_cast<Architecture::Duration>(299.9s))), item);
    EXPECT_EQ(main.run(cache.movieItem(id, t + 300s)), std::nullopt);
    // t lies inside the lifetime again, so an item that was merely hidden would reappear here.
    EXPECT_EQ(main.run(cache.movieItem(id, t)), std::nullopt); // removed when found expired
    EXPECT_EQ(main.run(cache.showItem(id, t)), std::nullopt);  // shows are kept apart
}

TEST(HistoryMetadataCache, EnrichersOfTwoWindowsAndOtherThreadsShareIt)
{
    // Two windows enrich the same titles at once (their passes interleave on the main loop while
    // every cache access runs on the cache's own executor), and threads outside the runtime read
    // and store beside them.
    EnrichmentWorld world;
    std::vector<boost::uuids::uuid> ids;
    std::vector<HistoryEntry> movies;
    std::vector<ShowHistoryEntry> shows;
    // Each id stands for a movie, a show and an episode at once.
    for (int i = 0; i < 20; ++i) {
        const boost::uuids::uuid id = Architecture::presentation::newUUID();
        ids.push_back(id);
        world.catalog->movies[id] = movieJSON("T" + std::to_string(i));
        world.catalog->shows[id] = R"({"title":"S","seasons":[],"episodes":[]})";
        movies.push_back(movieEntry(id));
        shows.push_back(ShowHistoryEntry(id, id, 1, std::nullopt, std::nullopt,
                                         ShowEpisodeSummary(id, 1, 1, std::nullopt, std::nullopt), std::nullopt));
    }
    // One enricher of each kind plays both windows by being started twice. They are named locals,
    // not temporaries, so that they outlive the four passes started from them.
    auto [movieEnricher, showEnricher] = world.context().scope([&] {
        return std::pair(HistoryMovieEnricher(MoviesUseCase(world.catalog, world.useCaseLogger), "en", world.logger, 20, 300),
                         ShowHistoryEnricher(ShowsUseCase(world.catalog, world.useCaseLogger), "en", world.logger, 20, 300));
    });
    auto firstMovies = Architecture::spawn(movieEnricher.enrich(movies), &world.main.loop);
    auto secondMovies = Architecture::spawn(movieEnricher.enrich(movies), &world.main.loop);
    auto firstShows = Architecture::spawn(showEnricher.enrich(shows), &world.main.loop);
    auto secondShows = Architecture::spawn(showEnricher.enrich(shows), &world.main.loop);
    const Architecture::Date now = world.clock->currentDate();
    std::vector<std::thread> others;
    for (int t = 0; t < 2; ++t) {
        // The index is captured by copy because the loop goes on changing it; the id list and the
        // time are only read. Thread 0 reads and stores, thread 1 only reads.
        others.emplace_back([&, t] {
            for (const auto& id : ids) {
                const ShowListItem item(id, "Other", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                        std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt, {});
                (void)Architecture::blockingWait(HistoryMetadataCache::shared().showItem(id, now));
                if (t == 0) {
                    Architecture::blockingWait(HistoryMetadataCache::shared().storeShowItem(item, id, 300, now));
                }
            }
        });
    }
    // The passes were spawned on this loop, so it has to be driven here until all four have
    // finished.
    ASSERT_TRUE(world.main.loop.runUntil([&] {
        return firstMovies.isFinished() && secondMovies.isFinished() && firstShows.isFinished() && secondShows.isFinished();
    }));
    for (std::thread& other : others) {
        other.join();
    }
    for (auto* handle : {&firstMovies, &secondMovies}) {
        const std::vector<HistoryEntry> result = world.main.run(handle->value());
        EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](const HistoryEntry& entry) { return entry.movie.has_value(); }));
    }
    for (auto* handle : {&firstShows, &secondShows}) {
        const std::vector<ShowHistoryEntry> result = world.main.run(handle->value());
        // Only presence is checked, since the title depends on who came first: "S" from the
        // catalogue or "Other" from a thread.
        EXPECT_TRUE(std::all_of(result.begin(), result.end(), [](const ShowHistoryEntry& entry) { return entry.show.has_value(); }));
    }
    // Requests are not coalesced, but no pass asks twice for one title.
    EXPECT_LE(world.catalog->requests().size(), 80u);
    // The bounds come from 20 titles: four passes ask at most 4 × 20 = 80 times. The 20 movies
    // must each be fetched at least once because only the passes store movies, whereas the shows
    // may all have come from thread 0.
    EXPECT_GE(world.catalog->requests().size(), 20u);
    EXPECT_TRUE(world.logger->lines().empty());
}

} // namespace
} // namespace Vantrel
