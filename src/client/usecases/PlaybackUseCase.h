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
#include <set>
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

    // Continue watching. Each logs a start, a fetched and a cancelled line; the show and mixed
    // lists reconcile the signed-in user's resume markers with the server's show entries and, when
    // the fetch fails other than by cancellation, fall back to those markers (the mixed list over
    // `preserving`) if there are any. Failures other than a cancellation become `AppError`.
    Architecture::Task<std::vector<ContinueWatchingItem>> fetchContinueWatching(Locale locale) const;
    Architecture::Task<std::vector<ShowContinueWatchingItem>> fetchShowContinueWatching(Locale locale) const;
    Architecture::Task<std::vector<UnifiedContinueWatchingItem>> fetchUnifiedContinueWatching(
        Locale locale, std::vector<UnifiedContinueWatchingItem> preserving) const;

    // Per-title and home reads; nothing logged. Queued progress is reconciled only when the
    // signed-in user is the same before and after the server read; a show's read also asks for
    // its queued episodes and always reconciles the resume markers. A cancellation and
    // `VersionedPersonalizationContractError` reach the caller unchanged, other failures as
    // `AppError`.
    Architecture::Task<MovieUserState> fetchMovieUserState(UUID movieID, Locale locale, bool forceRevalidation) const;
    Architecture::Task<ShowUserState> fetchShowUserState(UUID showID, std::vector<UUID> episodeIDs, Locale locale,
                                                         bool forceRevalidation) const;
    /// The cached home with the resume markers laid over it (null for none); never fails. Without
    /// markers to lay over it, it is the repository's shared value itself.
    Architecture::Task<SharedHomeBootstrapResponse> cachedHomeSnapshot(Locale locale) const;
    /// Settles queued progress first (revalidating when the caller asks or an update left the
    /// outbox), then reconciles the markers with the fresh continue-watching section and writes
    /// the positions still safe to show over it.
    Architecture::Task<HomeBootstrapResponse> fetchHomeSections(std::set<HomeBootstrapSectionID> sections,
                                                                Locale locale, std::int64_t limit,
                                                                bool forceRevalidation) const;

    // The steps of the reads above.

    /// What the reconciliation before home found: whether an examined update left the outbox,
    /// and the updates whose position the home may show over the server's.
    struct HomeProgressOutboxReconciliation {
        bool didResolveUpdate = false;
        std::vector<Update> safeLocalUpdates;
        friend bool operator==(const HomeProgressOutboxReconciliation&, const HomeProgressOutboxReconciliation&) = default;
    };
    Architecture::Task<HomeProgressOutboxReconciliation> reconcileProgressOutboxBeforeHome(Locale locale) const;
    /// Server progress is newer than `queuedUpdate` when its date is at or after the update's
    /// `createdAt`, or, without a date, when its position is above 0.
    static bool remoteProgressSupersedes(std::optional<std::int64_t> runtimeMinute,
                                         std::optional<VantrelNetwork::Date> lastPlayedAt, const Update& queuedUpdate);
    /// Drops queued updates the server's state supersedes, sends the others and writes their
    /// values into the state; fails only by cancellation.
    Architecture::Task<MovieUserState> reconcileQueuedMovieProgress(MovieUserState state, UUID ownerUserID,
                                                                    std::optional<Update> expectedUpdate) const;
    Architecture::Task<ShowUserState> reconcileQueuedShowProgress(ShowUserState state, UUID ownerUserID,
                                                                  std::optional<std::vector<Update>> expectedUpdates) const;
    /// Writes each update's minute and `createdAt` over its continue-watching entry and re-sorts.
    static HomeBootstrapResponse overlaySafeLocalProgress(const std::vector<Update>& updates,
                                                          HomeBootstrapResponse response);

    /// Sends a marker's target episode as the next episode to resume, for the marker's owner.
    Architecture::Task<ShowHistoryEntry> updateOwnedShowProgress(UUID showID, UUID episodeID, std::int64_t runtimeMinute,
                                                                 UUID ownerUserID,
                                                                 std::optional<bool> isNextEpisodeResumeMarker,
                                                                 std::optional<VantrelNetwork::Date> resumeMarkerCreatedAt) const;
    /// Under the flush lock: sends the marker if it is still pending, and removes it when the
    /// reply already shows positive progress at or after its creation.
    Architecture::Task<std::optional<ShowHistoryEntry>> updatePendingShowResume(PendingShowResumeMarker marker) const;
    /// Sends the pending ones in order; a failed send leaves its marker with a warning, a
    /// cancellation stops.
    Architecture::Task<void> flushPendingShowResumeMarkers(std::vector<PendingShowResumeMarker> markers) const;
    Architecture::Task<ShowUserState> reconcilePendingShowResumeMarker(ShowUserState state) const;
    Architecture::Task<std::vector<ShowContinueWatchingItem>> reconcilePendingShowResumeMarkers(
        std::vector<ShowContinueWatchingItem> items) const;
    Architecture::Task<HomeBootstrapResponse> reconcilePendingShowResumeMarkers(HomeBootstrapResponse response) const;
    /// Lays the markers over the continue-watching section without sending or removing any.
    HomeBootstrapResponse overlayPendingShowResumeMarkers(HomeBootstrapResponse response) const;
    /// The same over a shared value: the value itself when no marker applies, else an overlaid copy.
    SharedHomeBootstrapResponse overlayPendingShowResumeMarkers(SharedHomeBootstrapResponse response) const;
    /// The server's entries, one per show (the first), with each marker's entry in place of its
    /// show's, latest `lastPlayedAt` first (ties: server order, then marker order).
    static std::vector<ShowContinueWatchingItem> mergingPendingShowResumeMarkers(
        const std::vector<PendingShowResumeMarker>& markers, std::vector<ShowContinueWatchingItem> items);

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
