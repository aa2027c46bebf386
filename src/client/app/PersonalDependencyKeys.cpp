/*
 * Supplies the two objects that can stand behind the personalization repository key: a stub
 * repository as the default and a refusing one as the fallback of a composed application. The
 * overrides of the refusing class ignore their arguments and hand back a task from one private
 * template, so executor, error kind and text are the same whichever of them is awaited. A caller
 * gets its task normally and meets the error on awaiting it.
 */
#include "client/app/PersonalDependencyKeys.h"

#include "client/data/stubs/StubPersonalizationRepository.h"
#include "architecture/core/AppError.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/repositories/PersonalizationRepository.h"

namespace Vantrel {

namespace {

using Architecture::Task;
using UUID = boost::uuids::uuid;

/// Sends nothing: every call fails before anything leaves the process. The operations it does
/// not override reach one that refuses.
class UnavailablePersonalizationRepository final : public PersonalizationRepository {
public:
    using PersonalizationRepository::updateProgress;

    Task<std::vector<HistoryEntry>> fetchHistory() override { return refuse<std::vector<HistoryEntry>>(); }
    Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale) override
    {
        return refuse<std::vector<ContinueWatchingItem>>();
    }
    Task<HistoryEntry> updateProgress(UUID, ProgressUpdateRequest) override { return refuse<HistoryEntry>(); }
    Task<std::vector<ShowHistoryEntry>> fetchShowHistory() override { return refuse<std::vector<ShowHistoryEntry>>(); }
    Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale) override
    {
        return refuse<std::vector<ShowContinueWatchingItem>>();
    }
    // The second id selects this overload, which yields a show entry; the one-id form above yields
    // a `HistoryEntry`. Both hide the base class's overloads of this name, hence the
    // using-declaration at the top.
    Task<ShowHistoryEntry> updateProgress(UUID, UUID, ProgressUpdateRequest) override
    {
        return refuse<ShowHistoryEntry>();
    }
    Task<TrailerStreamSession> createTrailerPlaybackSession(std::string, std::optional<std::string>) override
    {
        return refuse<TrailerStreamSession>();
    }
    Task<HomeBootstrapResponse> fetchHomeSections(std::set<HomeBootstrapSectionID>, Locale, std::int64_t,
                                                  bool) override
    {
        return refuse<HomeBootstrapResponse>();
    }
    Task<MovieUserState> fetchMovieUserState(UUID, Locale, bool) override { return refuse<MovieUserState>(); }
    Task<ShowUserState> fetchShowUserState(UUID, std::vector<UUID>, Locale, bool) override
    {
        return refuse<ShowUserState>();
    }

private:
    /// Fails when awaited, on the main executor, as the contract's operations run.
    template <class T>
    static Task<T> refuse()
    {
        // The hop comes first so that the error is thrown on the main executor, not on the
        // caller's. This `co_await` also makes the function a coroutine: without it the throw
        // would leave the call itself instead of travelling in the task.
        co_await Architecture::hopTo(Architecture::mainExecutor());
        throw Architecture::AppError::network("Personalization repository is unavailable.");
    }
};

} // namespace

PersonalizationRepositoryKey::Value PersonalizationRepositoryKey::defaultValue()
{
    return std::make_shared<StubPersonalizationRepository>();
}

PersonalizationRepositoryKey::Value PersonalizationRepositoryKey::composedFallbackValue()
{
    return std::make_shared<UnavailablePersonalizationRepository>();
}

} // namespace Vantrel
