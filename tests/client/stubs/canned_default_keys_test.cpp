/*
 * Runs the same checks over every key that CannedDefaultKeys lists, reading each from
 * DependencyValues in two states. Empty values give the key's shared default, while values marked
 * as composed give a different shared object whose calls fail with an AppError and whose lookup
 * logs an error. The overloaded probeCall functions let one generic body call repositories of
 * unrelated types, and probeFailure turns the outcome into text that can be compared. The second
 * test follows the same two states through use case keys, by looking at the repository each use
 * case holds.
 */
#include "client/app/CannedDependencyKeys.h"

#include "architecture/core/AppError.h"
#include "architecture/runtime/BlockingWait.h"
#include "architecture/runtime/Executor.h"
#include "client/data/stubs/CannedRepository.h"
#include "client/domain/repositories/AdminRepository.h"
#include "client/domain/repositories/CatalogRepository.h"
#include "client/domain/repositories/DownloadsRepository.h"
#include "client/domain/repositories/LiveTVRepository.h"
#include "client/domain/repositories/PersonalizationRepository.h"
#include "client/domain/repositories/RatingsRepository.h"
#include "client/domain/repositories/RecommendationsRepository.h"
#include "client/domain/repositories/RequestsRepository.h"
#include "client/domain/repositories/ShareLinkRepository.h"
#include "client/domain/repositories/StatusRepository.h"
#include "client/domain/repositories/WatchlistRepository.h"
#include "client/account_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

using namespace Vantrel;
using namespace Architecture;

namespace {

// One call through each kind of repository, to see how the key's value answers.
Task<void> probeCall(AdminRepository& r) { co_await r.deleteUser({}); }
// The repository type alone picks the overload, so a listed key whose type matches none of these
// stops the test from compiling until it gets a probe here.
Task<void> probeCall(CatalogRepository& r) { co_await r.fetchTopMovies(1, 20, std::nullopt); }
Task<void> probeCall(PersonalizationRepository& r) { co_await r.fetchHistory(); }
Task<void> probeCall(RatingsRepository& r) { co_await r.fetchMovieRatings(std::nullopt); }
Task<void> probeCall(WatchlistRepository& r) { co_await r.fetchWatchlist(std::nullopt); }
Task<void> probeCall(DownloadsRepository& r) { co_await r.fetchJob("job"); }
Task<void> probeCall(DownloadsCatalogRepository& r) { co_await r.downloads(); }
Task<void> probeCall(RecommendationsRepository& r) { co_await r.fetchPreferences(); }
Task<void> probeCall(StatusRepository& r) { co_await r.checkServerStatus(); }
Task<void> probeCall(RequestsRepository& r) { co_await r.discover("", 1, 20, std::nullopt, {}); }
Task<void> probeCall(ShareLinkRepository& r) { co_await r.resolve(ShareMediaType::movie, 550); }
Task<void> probeCall(LiveTVRepository& r) { co_await r.fetchCategories(); }

/// The failure of the probe call, or "" when it answered.
template <class Repository>
std::string probeFailure(RunLoop& loop, Repository& repository)
{
    try {
        // The wait drives the loop the test installed as main executor, so work sent to that
        // executor can run while this thread waits.
        runUntilComplete(loop, probeCall(repository), std::chrono::seconds(20));
    } catch (const AppError& error) {
        // Only an AppError becomes text. Any other exception leaves this function and fails the
        // test.
        return error.description();
    }
    // An empty string cannot end in " is unavailable.", so a fallback that answers fails the
    // caller's check.
    return "";
}

TEST(CannedDefaultKeysTest, EmptyValuesGiveTheCannedDefaultAndComposedValuesTheRefusingFallbackWithOneErrorLine)
{
    RunLoop loop; // some contracts run on the main executor
    // Declared after the loop so that it is destroyed first and the main executor never refers to
    // a dead loop.
    const ScopedMainExecutor mainExecutorScope(loop);
    CannedDefaultKeys::forEach([&]<class Key>() {
        const std::string name(Architecture::detail::keyName<Key>());
        SCOPED_TRACE(name);

        const DependencyValues empty;
        const auto canned = empty.get<Key>();
        // These are pointers, so equality means the same instance, not merely equal contents.
        EXPECT_EQ(canned, Architecture::detail::sharedDefaultValue<Key>()) << "built once and shared";

        // A fresh logger for each key lets the line counts below start from zero.
        auto logger = std::make_shared<AccountTesting::RecordingLogger>();
        DependencyValues composed;
        composed.setLogger(logger);
        composed.markComposed();
        const auto fallback = composed.get<Key>();
        EXPECT_EQ(fallback, Architecture::detail::sharedComposedFallbackValue<Key>());
        EXPECT_NE(fallback, canned);
        // Differing from the default is not enough, since a second canned instance would differ
        // too; the cast shows the fallback is no canned repository at all.
        EXPECT_EQ(dynamic_cast<const CannedRepository*>(fallback.get()), nullptr);
        const std::string failure = probeFailure(loop, *fallback);
        EXPECT_TRUE(failure.ends_with(" is unavailable.")) << failure;

        const auto lines = logger->lines();
        // Counted after the probe, so one line covers both the lookup and the refused call. A
        // failed ASSERT leaves only this lambda, and the remaining keys still run.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("ERROR ")) << lines[0];
        EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];

        // A registered value is what composed values give, with nothing logged; copies and
        // merges keep the mark.
        DependencyValues registered = composed;
        registered.set<Key>(canned);
        EXPECT_EQ(registered.get<Key>(), canned);
        DependencyValues merged;
        merged.merge(composed);
        EXPECT_EQ(merged.get<Key>(), fallback);
        // One line from composed.get, none from registered.get and one from merged.get make two,
        // which also shows that merge carried the logger over.
        EXPECT_EQ(logger->lines().size(), 2u);
    });
}

TEST(CannedDefaultKeysTest, UseCaseKeysOverACannedRepositoryFallBackToAUseCaseOverTheRefusingRepository)
{
    DependencyValues composed;
    composed.setLogger(std::make_shared<AccountTesting::RecordingLogger>());
    composed.markComposed();
    EXPECT_EQ(composed.get<MoviesUseCaseKey>().repository(),
              Architecture::detail::sharedComposedFallbackValue<CatalogRepositoryKey>());
    EXPECT_EQ(composed.get<RequestsUseCaseKey>().repository(),
              Architecture::detail::sharedComposedFallbackValue<RequestsRepositoryKey>());
    // All three Live TV use cases must sit on one and the same fallback, not on one each.
    for (const auto& repository : {composed.get<LiveTVCatalogUseCaseKey>().repository(),
                                   composed.get<LiveTVSlotsUseCaseKey>().repository(),
                                   composed.get<LiveTVFavoritesUseCaseKey>().repository()}) {
        EXPECT_EQ(repository, Architecture::detail::sharedComposedFallbackValue<LiveTVRepositoryKey>());
    }
    // Without the composed mark the same keys wrap the canned defaults instead.
    EXPECT_EQ(DependencyValues().get<MoviesUseCaseKey>().repository(),
              Architecture::detail::sharedDefaultValue<CatalogRepositoryKey>());
    EXPECT_EQ(DependencyValues().get<LiveTVSlotsUseCaseKey>().repository(),
              Architecture::detail::sharedDefaultValue<LiveTVRepositoryKey>());
}

} // namespace
