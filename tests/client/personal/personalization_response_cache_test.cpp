/*
 * Exercises a cache that keeps collection pages, item states and home waves in memory, and one
 * merged home snapshot per account and locale in a file as well. A world joins a scratch folder, a
 * manual clock that the cache reads and a main loop, so a test can store, move time, invalidate
 * and then compare lookups with the files left on disk. Cache operations are tasks, so even a
 * plain lookup goes through the world's run. The key tests pin normalisation and freshness; the
 * rest follow entries through ageing, merging, invalidation, a change of user and concurrent use.
 */
#include "client/catalog/catalog_test_support.h"
#include "client/personal/home_fixtures.h"
#include "support/ScratchFolder.h"

#include "architecture/core/ManualClock.h"
#include "architecture/runtime/Spawn.h"
#include "client/data/remote/PersonalizationResponseCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

namespace Vantrel {
namespace {

using namespace PersonalTesting;
using namespace std::chrono_literals;
using Architecture::Task;
using Cache = PersonalizationResponseCache;
using Scope = Cache::Scope;
using Section = HomeBootstrapSectionID;
using Date = VantrelNetwork::Date;
namespace fs = std::filesystem;

const Date start = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
const auto accountA = uuidOf(0xA1);
const auto accountB = uuidOf(0xB2);

// An empty page: the revision is what tells one stored page from another.
UserCollectionPage<HistoryEntry> historyPage(std::string revision)
{
    return UserCollectionPage<HistoryEntry>(1, {}, std::nullopt, false, std::move(revision),
                                            UserCollectionPageOrigin::versioned);
}

struct CacheWorld {
    CatalogTesting::MainLoop main;
    Testing::ScratchFolder caches;
    // Snapshot files age by their modification time, so the clock starts at the real time.
    Architecture::ManualClock clock{std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now())};
    // Just a path; the folder is not created here, and files() reads a missing one as empty.
    fs::path folder = caches.path() / "Vantrel2" / "HomeSnapshots-ns";

    // The maximum age is in seconds, a day by default, and limits snapshots, not pages. Without a
    // directory the cache works in memory alone.
    std::unique_ptr<Cache> make(std::optional<fs::path> directory, double maximumAge = 86'400)
    {
        // The clock is reached through this world, so the world must stay in place and outlive the
        // cache. The tests ensure it by declaring the world first.
        return std::make_unique<Cache>(std::move(directory), maximumAge, [this] { return clock.currentDate(); });
    }
    std::unique_ptr<Cache> make() { return make(folder); }

    template <class T>
    T run(Task<T> task)
    {
        return main.run(std::move(task));
    }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        // The error_code overloads turn a missing or unreadable folder into an empty listing
        // instead of an exception, so a test can ask before anything has been written.
        for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored)) {
            names.push_back(it->path().filename().string());
        }
        // Directory order is unspecified; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(PersonalizationResponseCacheKeys, ScopesNormaliseTheLocaleAndWavesIgnoreSectionOrder)
{
    struct Case {
        std::optional<std::string> locale;
        std::string expected;
    };
    // Surrounding white space goes, letters are lowered beyond ASCII too, and a missing, empty or
    // blank locale becomes en-us.
    const std::vector<Case> cases{{" EN-US\n", "en-us"}, {"", "en-us"}, {std::nullopt, "en-us"},
                                  {"\t \n", "en-us"},    {"de-DE", "de-de"}, {"  Ünï ", "ünï"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The expected text passes through the constructor as well, so normalising an already
        // normal locale must leave it unchanged.
        EXPECT_EQ(Scope(accountA, c.locale), Scope(accountA, c.expected));
        EXPECT_EQ(Scope(accountA, c.locale).locale, c.expected);
    }
    // Having no account is a scope of its own and does not match an account with the same locale.
    EXPECT_NE(Scope(accountA, "en"), Scope(std::nullopt, "en"));

    const Scope scope(accountA, "en");
    // The sections are given in one order and come out in another: the key joins them in a fixed
    // order, so the same set requested in any order finds the same wave. The limit stays part of
    // the key, hence 20 and 21 differ below.
    const Cache::HomeWaveKey wave(scope, {Section::trendingMovies, Section::recentMovies, Section::continueWatching}, 20);
    EXPECT_EQ(wave.sectionKey, "continueWatching,recentMovies,trendingMovies");
    EXPECT_EQ(wave, Cache::HomeWaveKey(scope, {Section::continueWatching, Section::trendingMovies, Section::recentMovies}, 20));
    EXPECT_NE(wave, Cache::HomeWaveKey(scope, {Section::continueWatching, Section::trendingMovies, Section::recentMovies}, 21));
    // Equal keys must hash alike, or a hashed lookup would miss a wave stored under another
    // section order.
    EXPECT_EQ(Cache::Hash()(wave),
              Cache::Hash()(Cache::HomeWaveKey(scope, {Section::recentMovies, Section::continueWatching, Section::trendingMovies}, 20)));
}

TEST(PersonalizationResponseCacheKeys, AnEntryIsFreshOnlyFromItsStampUntilTheTimeToLive)
{
    struct Case {
        Date::duration age;
        double ttl;
        bool fresh;
    };
    // The limit is inclusive: an age of 20 s is fresh for a time to live of 20 but not of 15, and
    // a time to live of 0 accepts age 0. A stamp just 1 ns in the future is refused even with a
    // huge time to live. NaN gives a stale entry, since ordered comparisons with it are false.
    const std::vector<Case> cases{
        {20s, 15, false}, {20s, 20, true},  {0s, 0, true},   {15s, 15, true},
        // Stamped later than now (the clock went back): revalidated once.
        {-1s, 15, false}, {-1ns, 1e9, false},
        {1s, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.age.count()) + "ns ttl " + std::to_string(c.ttl));
        const Cache::Cached<int> entry{1, start};
        EXPECT_EQ(entry.isFresh(start + c.age, c.ttl), c.fresh);
    }
}

TEST(PersonalizationResponseCache, PagesAndStatesAreReturnedWhateverTheirAge)
{
    CacheWorld world;
    // No directory is needed, since pages and states do not go to disk.
    auto cache = world.make(std::nullopt);
    const Cache::CollectionKey key{Scope(accountA, "en"), Cache::CollectionKind::movieHistory, 20, std::nullopt};
    const Date stored = world.clock.currentDate();
    world.run(cache->storeMovieHistoryPage(historyPage("r1"), key));
    world.clock.advance(20s);
    // The entry is 20 s old and still returned together with its stamp. Freshness is the caller's
    // decision: the same entry is stale for 15 s and fresh for 20 s.
    const auto found = world.run(cache->movieHistoryPage(key));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->value.revision, "r1");
    EXPECT_EQ(found->storedAt, stored);
    EXPECT_FALSE(found->isFresh(world.clock.currentDate(), 15));
    EXPECT_TRUE(found->isFresh(world.clock.currentDate(), 20));
    // Another cursor, limit or kind is another entry.
    auto other = key;
    other.cursor = "next";
    EXPECT_FALSE(world.run(cache->movieHistoryPage(other)));
    other = key;
    // The kind and the lookup method change together, because the show history is read through its
    // own method.
    other.kind = Cache::CollectionKind::showHistory;
    EXPECT_FALSE(world.run(cache->showHistoryPage(other)));
    // A later store replaces the entry and its stamp.
    world.run(cache->storeMovieHistoryPage(historyPage("r2"), key));
    // The second store happened 20 s after the first, and the stamp has moved by exactly that
    // much.
    EXPECT_EQ(world.run(cache->movieHistoryPage(key))->storedAt, stored + 20s);
}

TEST(PersonalizationResponseCache, AWaveThatDoesNotFitItsScopeIsNotStored)
{
    struct Case {
        const char* label;
        std::optional<boost::uuids::uuid> account;
        HomeBootstrapResponse response;
    };
    // Each response breaks one rule for its scope: the version must be 1, an authenticated
    // response needs an account, an anonymous one must have none, and the locales must agree.
    const std::vector<Case> cases{
        {"version 2", accountA, home("{}", "authenticated", "en-us", 2)},
        {"authenticated without an account", std::nullopt, home("{}", "authenticated")},
        {"anonymous with an account", accountA, home("{}", "anonymous")},
        {"another locale", accountA, home("{}", "authenticated", "de-de")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CacheWorld world;
        auto cache = world.make();
        const Scope scope(c.account, "en-US");
        // A wave that does not fit is dropped without an error, so the result shows only in the
        // lookups.
        world.run(cache->storeHomeWave(c.response, scope, {Section::trendingMovies}, 20));
        // Looked for in all three places a wave can reach: the wave entry, the merged snapshot and
        // the file.
        EXPECT_FALSE(world.run(cache->homeWave(scope, {Section::trendingMovies}, 20)));
        EXPECT_FALSE(world.run(cache->homeSnapshot(scope)));
        EXPECT_TRUE(world.files().empty());
    }
    // A response locale in capitals still fits.
    CacheWorld world;
    auto cache = world.make();
    const Scope scope(accountA, "en-us");
    // The response's locale is trimmed and lowered as the scope's is before the two are compared.
    world.run(cache->storeHomeWave(home("{}", "authenticated", " EN-US"), scope, {Section::trendingMovies}, 20));
    EXPECT_TRUE(world.run(cache->homeSnapshot(scope)));
}

TEST(PersonalizationResponseCache, WavesMergeIntoOneSnapshotThatOutlivesTheCache)
{
    CacheWorld world;
    const Scope scope(accountA, "en-us");
    const HomeBootstrapResponse full = home(allHomeSectionsJSON(), "authenticated", "en-us", 1, "h1");
    {
        auto cache = world.make();
        // The listed sections only form the wave's key. The snapshot takes what the response
        // carries, which is why the show watchlist is there later although it was not listed here.
        world.run(cache->storeHomeWave(full, scope, {Section::trendingMovies}, 20));
        // Readers share the one value the cache keeps, and a later wave leaves it as it was.
        const auto first = world.run(cache->homeSnapshot(scope));
        ASSERT_TRUE(first);
        // Compares the pointers, not the contents: both readers get the same object.
        EXPECT_EQ(world.run(cache->homeSnapshot(scope)), first);
        world.clock.advance(5s);
        // The second wave carries only the continue-watching section, now empty.
        HomeBootstrapResponse second = home(R"({"continueWatching":{"state":"fresh","value":[]}})", "authenticated",
                                            "en-us", 1, "h2");
        world.run(cache->storeHomeWave(second, scope, {Section::continueWatching}, 10));
        const auto merged = world.run(cache->homeSnapshot(scope));
        ASSERT_TRUE(merged);
        // The revision is that of the latest wave.
        EXPECT_EQ(merged->revision, "h2");
        // An empty list that is present replaces the old one; only a section missing from the wave
        // keeps its earlier value, as the next two checks show.
        EXPECT_TRUE(merged->sections.continueWatching->value->empty());
        EXPECT_EQ(merged->sections.trendingMovies, full.sections.trendingMovies);
        EXPECT_EQ(merged->sections.showWatchlist, full.sections.showWatchlist);
        // The merge has to build a new value instead of editing the shared one, or this earlier
        // reader would see its snapshot change.
        EXPECT_EQ(*first, full);
        EXPECT_EQ(world.run(cache->homeWave(scope, {Section::continueWatching}, 10))->value, second);
        // Both waves belong to one scope and so end up in one file, although their sections and
        // limits differ.
        EXPECT_EQ(world.files().size(), 1u);
    }
    // A new cache (a restart) reads the file; the snapshot ages from when it was written.
    auto restarted = world.make();
    const auto reloaded = world.run(restarted->homeSnapshot(scope));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->revision, "h2");
    EXPECT_EQ(reloaded->sections.showWatchlist, full.sections.showWatchlist);
    // Single waves are kept in memory only, so after a restart the merged snapshot is all that
    // remains.
    EXPECT_FALSE(world.run(restarted->homeWave(scope, {Section::continueWatching}, 10)));
}

TEST(PersonalizationResponseCache, AnOldMemorySnapshotFallsBackToTheFile)
{
    CacheWorld world;
    const Scope scope(std::nullopt, "en-us");
    // The rounds share one world, so the second starts with the clock 150 s further on. It has no
    // folder, and so shows the memory's age limit by itself, with no file to turn to.
    for (const bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder);
        auto cache = withFolder ? world.make(world.folder, 100) : world.make(std::nullopt, 100);
        world.run(cache->storeHomeWave(home("{}", "anonymous"), scope, {Section::trendingMovies}, 20));
        world.clock.advance(100s);
        // An age equal to the maximum still counts: 100 s against 100. The next step makes it 150
        // s.
        EXPECT_TRUE(world.run(cache->homeSnapshot(scope)));
        world.clock.advance(50s);
        // Too old in memory; the file is about as old, so it is deleted too.
        EXPECT_FALSE(world.run(cache->homeSnapshot(scope)));
        EXPECT_TRUE(world.files().empty());
    }
}

TEST(PersonalizationResponseCache, InvalidationsDropOnlyTheAccountsEntriesOfTheirKinds)
{
    CacheWorld world;
    auto cache = world.make();
    using Kind = Cache::CollectionKind;
    const auto movie = uuidOf(0x11);
    const auto show = uuidOf(0x22);
    const MovieUserState movieState(1, movie, start, "m", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    {}, {});
    const ShowUserState showState(1, show, start, "s", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                                  {});
    // Fills six scopes, three accounts by two locales, with the same set of entries, so that
    // whatever goes missing later can be put down to one invalidation. The absent account stands
    // for nobody signed in.
    const auto fill = [&] {
        for (const auto& account : {std::optional(accountA), std::optional(accountB), std::optional<boost::uuids::uuid>()}) {
            for (const char* locale : {"en", "de"}) {
                const Scope scope(account, locale);
                for (const Kind kind : {Kind::movieHistory, Kind::showHistory, Kind::movieWatchlist, Kind::showWatchlist}) {
                    const Cache::CollectionKey key{scope, kind, 20, std::nullopt};
                    world.run(cache->storeMovieHistoryPage(historyPage("x"), key));
                }
                // The cursor gives this page a key apart from the watchlist page stored in the
                // loop above.
                world.run(cache->storeMovieWatchlistPage(UserCollectionPage<WatchlistItem>(1, {}, std::nullopt, false, "w", UserCollectionPageOrigin::versioned),
                                                         {scope, Kind::movieWatchlist, 20, "c"}));
                world.run(cache->storeShowHistoryPage(UserCollectionPage<ShowHistoryEntry>(1, {}, std::nullopt, false, "s", UserCollectionPageOrigin::versioned),
                                                      {scope, Kind::showHistory, 20, std::nullopt}));
                world.run(cache->storeMovieState(movieState, {scope, Cache::ItemKey::Kind::movie, movie, {}}));
                // A second movie in the same scope, there to show that invalidating the first
                // leaves it alone.
                world.run(cache->storeMovieState(movieState, {scope, Cache::ItemKey::Kind::movie, uuidOf(0x12), {}}));
                world.run(cache->storeShowState(showState, {scope, Cache::ItemKey::Kind::show, show, {uuidOf(1)}}));
                // The name has to agree with the account, or the wave would be refused and no file
                // written.
                const char* scopeName = account ? "authenticated" : "anonymous";
                world.run(cache->storeHomeWave(home("{}", scopeName, locale), scope, {Section::trendingMovies}, 20));
            }
        }
    };
    fill();
    // One snapshot for each of the six scopes. Later counts start from here, so a wrong number at
    // this point would make them meaningless.
    ASSERT_EQ(world.files().size(), 6u);
    world.run(cache->invalidateMovie(movie, accountA));

    for (const auto& account : {std::optional(accountA), std::optional(accountB), std::optional<boost::uuids::uuid>()}) {
        // An absent account compares unequal to accountA, so the flag is true for that account
        // alone.
        const bool dropped = account == accountA;
        for (const char* locale : {"en", "de"}) {
            SCOPED_TRACE(std::string(locale) + (dropped ? " A" : " other"));
            const Scope scope(account, locale);
            // Comparing with the negated flag checks both directions: the entry is gone for
            // account A and still there for the others. Both locales are covered, though the
            // invalidation names none.
            EXPECT_EQ(world.run(cache->movieHistoryPage({scope, Kind::movieHistory, 20, std::nullopt})).has_value(), !dropped);
            EXPECT_EQ(world.run(cache->movieWatchlistPage({scope, Kind::movieWatchlist, 20, "c"})).has_value(), !dropped);
            EXPECT_EQ(world.run(cache->movieState({scope, Cache::ItemKey::Kind::movie, movie, {}})).has_value(), !dropped);
            EXPECT_EQ(world.run(cache->homeWave(scope, {Section::trendingMovies}, 20)).has_value(), !dropped);
            // Untouched: other movies' states, the show pages and states.
            EXPECT_TRUE(world.run(cache->movieState({scope, Cache::ItemKey::Kind::movie, uuidOf(0x12), {}})));
            EXPECT_TRUE(world.run(cache->showHistoryPage({scope, Kind::showHistory, 20, std::nullopt})));
            EXPECT_TRUE(world.run(cache->showState({scope, Cache::ItemKey::Kind::show, show, {uuidOf(1)}})));
        }
    }
    // Six less account A's two locales: invalidating a movie deletes the snapshot files of the
    // account as well.
    EXPECT_EQ(world.files().size(), 4u);

    // Without an account: only the pages of the scopes without one.
    world.run(cache->invalidateCollections(std::nullopt, {Kind::showHistory}));
    EXPECT_FALSE(world.run(cache->showHistoryPage({Scope(std::nullopt, "en"), Kind::showHistory, 20, std::nullopt})));
    // No account means the scopes without one and not all accounts, so account B keeps its page.
    EXPECT_TRUE(world.run(cache->showHistoryPage({Scope(accountB, "en"), Kind::showHistory, 20, std::nullopt})));
    // An empty set of kinds drops nothing; it does not stand for every kind.
    world.run(cache->invalidateCollections(accountB, {}));
    EXPECT_TRUE(world.run(cache->showHistoryPage({Scope(accountB, "en"), Kind::showHistory, 20, std::nullopt})));

    // The mirror image of the movie case: the show's state and the show pages go in both locales,
    // while the movie states stay.
    world.run(cache->invalidateShow(show, accountB));
    EXPECT_FALSE(world.run(cache->showState({Scope(accountB, "de"), Cache::ItemKey::Kind::show, show, {uuidOf(1)}})));
    EXPECT_FALSE(world.run(cache->showHistoryPage({Scope(accountB, "en"), Kind::showHistory, 20, std::nullopt})));
    EXPECT_TRUE(world.run(cache->movieState({Scope(accountB, "en"), Cache::ItemKey::Kind::movie, movie, {}})));
    // Account B's two files are gone, which leaves the two without an account. Those were not
    // touched when their show history pages were dropped, so invalidating collections leaves
    // snapshots in place.
    EXPECT_EQ(world.files().size(), 2u);
}

TEST(PersonalizationResponseCache, AnotherActiveUserEmptiesTheMemoryAndOnlySigningOutDeletesFiles)
{
    struct Case {
        const char* label;
        std::optional<boost::uuids::uuid> previous;
        std::optional<boost::uuids::uuid> next;
        bool keepsMemory;
        std::size_t filesLeft;
    };
    // Three files exist beforehand: two locales of account A and one of account B. Signing out
    // deletes the two of the account that left, which gives 1; a switch between accounts deletes
    // none.
    const std::vector<Case> cases{
        {"same account", accountA, accountA, true, 3},
        {"nobody to nobody", std::nullopt, std::nullopt, true, 3},
        {"another account", accountA, accountB, false, 3},
        {"nobody to an account", std::nullopt, accountA, false, 3},
        {"signed out", accountA, std::nullopt, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CacheWorld world;
        auto cache = world.make();
        // The page belongs to account B on purpose. It disappears even when B is the account
        // becoming active, so the memory is emptied as a whole and not by owner.
        const Cache::CollectionKey page{Scope(accountB, "en"), Cache::CollectionKind::movieHistory, 20, std::nullopt};
        world.run(cache->storeMovieHistoryPage(historyPage("x"), page));
        for (const char* locale : {"en", "fr"}) {
            // Two locales for account A, so that signing out has to find more than one file.
            world.run(cache->storeHomeWave(home("{}", "authenticated", locale), Scope(accountA, locale), {Section::trendingMovies}, 20));
        }
        world.run(cache->storeHomeWave(home("{}", "authenticated"), Scope(accountB, "en-us"), {Section::trendingMovies}, 20));
        world.run(cache->activeIdentityDidChange(c.previous, c.next));
        EXPECT_EQ(world.run(cache->movieHistoryPage(page)).has_value(), c.keepsMemory);
        EXPECT_EQ(world.files().size(), c.filesLeft);
        // An account that becomes active again finds its file.
        EXPECT_TRUE(world.run(cache->homeSnapshot(Scope(accountB, "en-us"))));
    }
}

TEST(PersonalizationResponseCache, OperationsFromManyThreadsRunOneAtATime)
{
    CacheWorld world;
    auto cache = world.make();
    constexpr int tasks = 8;
    constexpr int rounds = 60;
    std::vector<Architecture::TaskHandle<int>> handles;
    for (int t = 0; t < tasks; ++t) {
        // The cache and the number are parameters and not captures: a coroutine copies its
        // parameters into its frame, while captures would stay in the closure, which is gone after
        // this statement. The cache is a reference even so and must outlive the tasks.
        handles.push_back(Architecture::spawn(
            [](Cache& cache, int t) -> Task<int> {
                int seen = 0;
                // Two accounts and two locales for eight tasks, so some tasks share a scope and
                // contend for the same entries. Tasks 0 and 6 both work on account 1 in en.
                const Scope scope(uuidOf(static_cast<unsigned char>(t % 2 + 1)), t % 3 == 0 ? "en" : "de");
                for (int round = 0; round < rounds; ++round) {
                    // The limit runs through 0 to 3, so a task keeps overwriting four keys instead
                    // of filling new ones.
                    const Cache::CollectionKey key{scope, Cache::CollectionKind::movieHistory, round % 4, std::nullopt};
                    co_await cache.storeMovieHistoryPage(historyPage(std::to_string(round)), key);
                    seen += (co_await cache.movieHistoryPage(key)).has_value() ? 1 : 0;
                    // Passes the scope's normalised locale, so that the wave fits and really
                    // reaches the snapshot and its file.
                    co_await cache.storeHomeWave(home("{}", "authenticated", scope.locale), scope,
                                                 {Section::trendingMovies}, round % 3);
                    // Rounds 0, 10 and so on up to 50 also invalidate and switch the user, which
                    // mixes file deletion and a full clearing of the memory with the other tasks'
                    // stores.
                    if (round % 10 == 0) {
                        co_await cache.invalidateMovie(uuidOf(1), scope.accountID);
                        co_await cache.activeIdentityDidChange(uuidOf(1), uuidOf(2));
                    }
                    (void)co_await cache.homeSnapshot(scope);
                }
                co_return seen;
            }(*cache, t),
            &Architecture::globalExecutor()));
    }
    int total = 0;
    for (auto& handle : handles) {
        // Waits for each task before the cache goes out of scope.
        total += world.run(handle.value());
    }
    // A store is followed by its own lookup, but another task may empty the cache between them.
    EXPECT_GT(total, 0);
    // Four scopes are in use with one snapshot file apiece, so the files must not grow with the
    // number of rounds.
    EXPECT_LE(world.files().size(), 8u);
}

} // namespace
} // namespace Vantrel
