#pragma once

#include "architecture/logging/Logger.h"
#include "architecture/runtime/Task.h"
#include "architecture/usecase/UseCase.h"
#include "client/domain/repositories/PendingShowResumeStoring.h"
#include "client/domain/repositories/PersonalizationRepository.h"
#include "client/domain/repositories/PlaybackProgressOutboxStoring.h"
#include "client/usecases/PlaybackProgressOutboxFlushCoordinator.h"
#include "client/usecases/UseCaseLog.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace Vantrel {

/// The one way screen models and the playback services reach the user's playback state:
/// histories, trailer sessions and progress. Progress goes two roads: checkpoints are queued in
/// the progress outbox first and flushed one at a time under the flush lock (a checkpoint a newer
/// one replaced sends nothing, a failed send stays queued); the direct `updateProgress` sends at
/// once for the signed-in user.
///
/// A plain value: copies share the repository, the logger, the two stores and one flush
/// coordinator, so they behave as one. Operations run in the caller's execution context and hold
/// no lock across a suspension but the flush lock.
class PlaybackUseCase final : public Architecture::UseCase<std::tuple<>, std::vector<HistoryEntry>> {
public:
    using UUID = boost::uuids::uuid;
    using Locale = PersonalizationRepository::Locale;
    using Update = PendingPlaybackProgressUpdate;
    /// The signed-in user at the moment of the call, or none; callable from any thread.
    using ActiveUserIDProvider = std::function<std::optional<UUID>()>;

    PlaybackUseCase(std::shared_ptr<PersonalizationRepository> repository, std::shared_ptr<Architecture::Logger> logger,
                    std::shared_ptr<PendingShowResumeStoring> pendingShowResumeStore,
                    std::shared_ptr<PlaybackProgressOutboxStoring> progressOutboxStore,
                    ActiveUserIDProvider activeUserIDProvider);
    /// With the no-op stores and a provider that never knows a user.
    PlaybackUseCase(std::shared_ptr<PersonalizationRepository> repository, std::shared_ptr<Architecture::Logger> logger);

    /// `fetchHistory()`, lines included.
    Architecture::Task<std::vector<HistoryEntry>> callAsFunction(std::tuple<>) override;
    std::optional<UUID> activeUserIDSnapshot() const { return activeUserIDProvider_(); }

    // History and trailer sessions. The two whole histories log and convert failures to
    // `AppError` (a cancellation passes unchanged); the pages log nothing and convert the same
    // way; a trailer session logs and rethrows the repository's own error.
    Architecture::Task<std::vector<HistoryEntry>> fetchHistory() const;
    Architecture::Task<std::vector<ShowHistoryEntry>> fetchShowHistory() const;
    Architecture::Task<UserCollectionPage<HistoryEntry>> fetchMovieHistoryPage(Locale locale, std::int64_t limit,
                                                                               std::optional<std::string> cursor) const;
    Architecture::Task<UserCollectionPage<ShowHistoryEntry>> fetchShowHistoryPage(
        Locale locale, std::int64_t limit, std::optional<std::string> cursor) const;
    Architecture::Task<TrailerStreamSession> createTrailerPlaybackSession(
        std::string streamIdentifier, std::optional<std::string> deviceFingerprint) const;

    // Progress, direct road: sent at once for the signed-in user, logged; failures other than a
    // cancellation become `AppError`.
    Architecture::Task<HistoryEntry> updateProgress(UUID movieID, std::int64_t runtimeMinute) const;
    Architecture::Task<ShowHistoryEntry> updateProgress(UUID showID, UUID episodeID, std::int64_t runtimeMinute) const;

    // Progress, outbox road. Enqueueing never fails; an episode checkpoint drops the resume
    // markers it supersedes. A flush returns none at once for the other kind of media or an
    // update no longer queued; otherwise, holding the flush lock, it checks again and sends with
    // the update's owner; success removes that generation only, a failure (the repository's
    // error, unchanged, unlogged) leaves it queued.
    Update enqueueOwnedMovieProgress(UUID movieID, std::int64_t runtimeMinute, UUID ownerUserID) const;
    Update enqueueOwnedShowProgress(UUID showID, UUID episodeID, std::int64_t runtimeMinute, UUID ownerUserID) const;
    Architecture::Task<std::optional<HistoryEntry>> flushQueuedMovieProgress(Update update) const;
    Architecture::Task<std::optional<ShowHistoryEntry>> flushQueuedShowProgress(Update update) const;

    const std::shared_ptr<PersonalizationRepository>& repository() const noexcept { return repository_; }
    const std::shared_ptr<Architecture::Logger>& logger() const noexcept { return log_.logger(); }
    const std::shared_ptr<PendingShowResumeStoring>& pendingShowResumeStore() const noexcept
    {
        return pendingShowResumeStore_;
    }
    const std::shared_ptr<PlaybackProgressOutboxStoring>& progressOutboxStore() const noexcept
    {
        return progressOutboxStore_;
    }
    const std::shared_ptr<PlaybackProgressOutboxFlushCoordinator>& progressOutboxFlushCoordinator() const noexcept
    {
        return progressOutboxFlushCoordinator_;
    }

private:
    /// Holds the flush lock while `operation` runs; released on every way out.
    template <class T>
    Architecture::Task<T> withProgressOutboxLock(Architecture::Task<T> operation) const
    {
        return progressOutboxFlushCoordinator_->withLock(std::move(operation));
    }

    std::shared_ptr<PersonalizationRepository> repository_;
    UseCaseLog log_;
    std::shared_ptr<PendingShowResumeStoring> pendingShowResumeStore_;
    std::shared_ptr<PlaybackProgressOutboxStoring> progressOutboxStore_;
    std::shared_ptr<PlaybackProgressOutboxFlushCoordinator> progressOutboxFlushCoordinator_;
    ActiveUserIDProvider activeUserIDProvider_;
};

} // namespace Vantrel
