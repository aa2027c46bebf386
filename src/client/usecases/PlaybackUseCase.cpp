/*
 * Answers playback history and trailer session requests by passing each one to the repository and
 * wrapping the resulting task in logging, error conversion or both. The whole histories go through
 * `CatalogUseCaseShape::run`, the pages through `convertedPage` and trailer sessions through
 * `loggedTrailerSession`. The methods are not coroutines themselves: the helpers produce the task,
 * and each receives its own hold on the repository. The constructors also set up the stores, the
 * user provider and the flush lock that the progress methods share.
 */
#include "client/usecases/PlaybackUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;

namespace {
namespace playbackframe {

constexpr const char* fetchHistoryFunction = "fetchHistory()";
constexpr const char* fetchShowHistoryFunction = "fetchShowHistory()";
constexpr const char* trailerSessionFunction = "createTrailerPlaybackSession(streamIdentifier:deviceFingerprint:)";

/// A history page: the repository's page, a cancellation unchanged, any other failure as
/// `AppError`; nothing logged.
template <class Page>
Task<Page> convertedPage([[maybe_unused]] std::shared_ptr<PersonalizationRepository> keptAlive, Task<Page> page)
{
    std::exception_ptr failure;
    try {
        // Awaiting inside the `try`, instead of handing the task on, is what brings the
        // repository's failure to these handlers. `keptAlive` sits in the coroutine frame, so the
        // repository lives at least until the page has arrived.
        co_return co_await std::move(page);
    } catch (const Architecture::CancellationError&) {
        // This handler has to stand before `catch (...)`, which would otherwise turn a
        // cancellation into an `AppError`.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    throw convertToAppError(failure);
}

/// Logs around the repository's session; failures reach the caller as the repository threw them
/// and the fingerprint is never logged.
Task<TrailerStreamSession> loggedTrailerSession(UseCaseLog log, std::shared_ptr<PersonalizationRepository> repository,
                                                std::string streamIdentifier,
                                                std::optional<std::string> deviceFingerprint)
{
    log.info(trailerSessionFunction,
             [&] { return "Creating trailer playback session streamIdentifier=" + streamIdentifier; });
    try {
        // The identifier is passed without a move because the later log lines still need it; the
        // fingerprint has no further use here and is moved.
        TrailerStreamSession session =
            co_await repository->createTrailerPlaybackSession(streamIdentifier, std::move(deviceFingerprint));
        log.info(trailerSessionFunction,
                 [&] { return "Created trailer playback session streamIdentifier=" + streamIdentifier; });
        co_return session;
    } catch (const Architecture::CancellationError&) {
        log.info(trailerSessionFunction,
                 [&] { return "Creating trailer playback session cancelled streamIdentifier=" + streamIdentifier; });
        throw;
    } catch (...) {
        // The line is fixed text, with neither the identifier nor the caught error in it. The bare
        // `throw` then passes on the repository's exception with its type intact.
        log.error(trailerSessionFunction, "Failed creating trailer playback session");
        throw;
    }
}

} // namespace playbackframe
} // namespace

// Each construction makes a new flush coordinator, and only copies of the resulting object share
// it. Two use cases constructed separately over the same outbox store would therefore not wait for
// each other's sends; copy one instance where sends must stay one at a time.
PlaybackUseCase::PlaybackUseCase(std::shared_ptr<PersonalizationRepository> repository,
                                 std::shared_ptr<Architecture::Logger> logger,
                                 std::shared_ptr<PendingShowResumeStoring> pendingShowResumeStore,
                                 std::shared_ptr<PlaybackProgressOutboxStoring> progressOutboxStore,
                                 ActiveUserIDProvider activeUserIDProvider)
    : repository_(std::move(repository)), log_(std::move(logger)),
      pendingShowResumeStore_(std::move(pendingShowResumeStore)), progressOutboxStore_(std::move(progressOutboxStore)),
      progressOutboxFlushCoordinator_(std::make_shared<PlaybackProgressOutboxFlushCoordinator>()),
      activeUserIDProvider_(std::move(activeUserIDProvider))
{
}

// The provider's empty result differs from every owner ID, so checks such as
// `activeUserIDSnapshot() != owner` always take the branch for a changed user, and no queued
// progress is merged into a state.
PlaybackUseCase::PlaybackUseCase(std::shared_ptr<PersonalizationRepository> repository,
                                 std::shared_ptr<Architecture::Logger> logger)
    : PlaybackUseCase(std::move(repository), std::move(logger), std::make_shared<NoopPendingShowResumeStore>(),
                      std::make_shared<NoopPlaybackProgressOutboxStore>(), [] { return std::optional<UUID>(); })
{
}

Task<std::vector<HistoryEntry>> PlaybackUseCase::callAsFunction(std::tuple<>) { return fetchHistory(); }

Task<std::vector<HistoryEntry>> PlaybackUseCase::fetchHistory() const
{
    // The lambda captures the shared pointer and not `this`, so it can still run after the use
    // case object is gone.
    return CatalogUseCaseShape::run(
        log_, playbackframe::fetchHistoryFunction, "Fetching playback history",
        [repository = repository_] { return repository->fetchHistory(); },
        [](const std::vector<HistoryEntry>& entries) {
            return "Fetched " + std::to_string(entries.size()) + " history entries";
        },
        "Fetching playback history cancelled", [] { return std::string("Failed fetching history: "); });
}

Task<std::vector<ShowHistoryEntry>> PlaybackUseCase::fetchShowHistory() const
{
    return CatalogUseCaseShape::run(
        log_, playbackframe::fetchShowHistoryFunction, "Fetching show playback history",
        [repository = repository_] { return repository->fetchShowHistory(); },
        [](const std::vector<ShowHistoryEntry>& entries) {
            return "Fetched " + std::to_string(entries.size()) + " show history entries";
        },
        "Fetching show playback history cancelled", [] { return std::string("Failed fetching show history: "); });
}

Task<UserCollectionPage<HistoryEntry>> PlaybackUseCase::fetchMovieHistoryPage(Locale locale, std::int64_t limit,
                                                                              std::optional<std::string> cursor) const
{
    // `limit` and `cursor` reach the repository as given, and an absent cursor is passed on as
    // absent.
    return playbackframe::convertedPage(
        repository_, repository_->fetchMovieHistoryPage(std::move(locale), limit, std::move(cursor)));
}

Task<UserCollectionPage<ShowHistoryEntry>> PlaybackUseCase::fetchShowHistoryPage(
    Locale locale, std::int64_t limit, std::optional<std::string> cursor) const
{
    return playbackframe::convertedPage(
        repository_, repository_->fetchShowHistoryPage(std::move(locale), limit, std::move(cursor)));
}

Task<TrailerStreamSession> PlaybackUseCase::createTrailerPlaybackSession(
    std::string streamIdentifier, std::optional<std::string> deviceFingerprint) const
{
    // `log_` and `repository_` are copied into the helper's parameters, so the session call and
    // the log lines after it do not need this object.
    return playbackframe::loggedTrailerSession(log_, repository_, std::move(streamIdentifier),
                                               std::move(deviceFingerprint));
}

} // namespace Vantrel
