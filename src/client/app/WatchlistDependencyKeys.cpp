/*
 * Supplies the default and fallback values of the watchlist repository and of the use case built
 * on it. Defaults rest on a stub repository, fallbacks on one that refuses every call. Each use
 * case takes the shared repository value of its own kind, so the two never mix.
 */
#include "client/app/WatchlistDependencyKeys.h"

#include "client/data/stubs/StubWatchlistRepository.h"
#include "client/app/AppDependencyKeys.h"
#include "client/domain/repositories/WatchlistRepository.h"
#include "client/support/UnavailableDefault.h"

namespace Vantrel {

namespace {

using Architecture::Task;

// Shared by all six calls, so the error names the repository and not the call that was refused.
constexpr const char* watchlistUnavailable = "Watchlist repository is unavailable.";

/// Sends nothing: every call fails before anything leaves the process (the page reads too).
class UnavailableWatchlistRepository final : public WatchlistRepository {
public:
    Task<std::vector<WatchlistItem>> fetchWatchlist(Locale) override
    {
        return refuseUnavailable<std::vector<WatchlistItem>>(watchlistUnavailable);
    }
    Task<WatchlistItem> addToWatchlist(UUID, Locale) override
    {
        return refuseUnavailable<WatchlistItem>(watchlistUnavailable);
    }
    Task<void> removeFromWatchlist(UUID) override { return refuseUnavailable(watchlistUnavailable); }
    Task<std::vector<ShowWatchlistItem>> fetchShowWatchlist(Locale) override
    {
        return refuseUnavailable<std::vector<ShowWatchlistItem>>(watchlistUnavailable);
    }
    Task<ShowWatchlistItem> addToShowWatchlist(UUID, Locale) override
    {
        return refuseUnavailable<ShowWatchlistItem>(watchlistUnavailable);
    }
    Task<void> removeFromShowWatchlist(UUID) override { return refuseUnavailable(watchlistUnavailable); }
};

} // namespace

// Builds a new stub on each call. The use case therefore goes through sharedDefaultValue: calling
// this directly would give it a stub of its own.
WatchlistRepositoryKey::Value WatchlistRepositoryKey::defaultValue()
{
    return std::make_shared<StubWatchlistRepository>();
}

WatchlistRepositoryKey::Value WatchlistRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailableWatchlistRepository>();
}

WatchlistUseCaseKey::Value WatchlistUseCaseKey::defaultValue()
{
    return WatchlistUseCase(Architecture::detail::sharedDefaultValue<WatchlistRepositoryKey>(),
                            makeUseCaseDefaultLogger());
}

// Making the use case succeeds; the refusal shows only when one of its calls reaches the
// repository.
WatchlistUseCaseKey::Value WatchlistUseCaseKey::composedFallbackValue()
{
    return WatchlistUseCase(Architecture::detail::sharedComposedFallbackValue<WatchlistRepositoryKey>(),
                            makeUseCaseDefaultLogger());
}

} // namespace Vantrel
