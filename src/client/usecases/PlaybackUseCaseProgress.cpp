// Progress reporting: the direct road and the outbox road with its flushes.

#include "client/usecases/PlaybackUseCase.h"

#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"

namespace Vantrel {

using Architecture::Task;
using AccountCoding::uuidText;

namespace {
namespace playbackprogress {

using Update = PendingPlaybackProgressUpdate;

/// The minute alone.
ProgressUpdateRequest minuteOnly(std::int64_t runtimeMinute)
{
    // The two empty fields are the next-episode marker flag and the marker's creation date, which
    // `updateOwnedShowProgress` fills in when it reports a marker.
    return ProgressUpdateRequest(runtimeMinute, std::nullopt, std::nullopt);
}

/// The locked part of a flush: the update is checked again (a newer checkpoint or a
/// reconciliation may have replaced or removed it while the flush waited), sent with its owner,
/// and on success that generation alone leaves the outbox.
Task<std::optional<HistoryEntry>> sendQueuedMovie(std::shared_ptr<PersonalizationRepository> repository,
                                                  std::shared_ptr<PlaybackProgressOutboxStoring> store, Update update)
{
    if (!store->isCurrent(update)) {
        co_return std::nullopt;
    }
    // The media is known to be a movie because `flushQueued` checks the kind before it lets this
    // task run. If the request throws, the removal below is not reached and the update stays
    // queued for a later flush.
    HistoryEntry entry = co_await repository->updateProgress(update.media.asMovie()->movieID,
                                                             minuteOnly(update.runtimeMinute), update.ownerUserID);
    store->remove(update);
    co_return entry;
}

Task<std::optional<ShowHistoryEntry>> sendQueuedEpisode(std::shared_ptr<PersonalizationRepository> repository,
                                                        std::shared_ptr<PlaybackProgressOutboxStoring> store,
                                                        Update update)
{
    // The same steps as for a movie. This second check matters because the one in `flushQueued`
    // was made before waiting for the lock, and the update may have been replaced since.
    if (!store->isCurrent(update)) {
        co_return std::nullopt;
    }
    const auto* episode = update.media.asEpisode();
    ShowHistoryEntry entry = co_await repository->updateProgress(
        episode->showID, episode->episodeID, minuteOnly(update.runtimeMinute), update.ownerUserID);
    // Removal comes only after the server has answered. Doing it first would lose the checkpoint
    // if the request failed.
    store->remove(update);
    co_return entry;
}

/// A flush: none at once for the other kind of media or an update no longer queued (without
/// waiting for the lock); otherwise `send` under the lock.
template <class Entry>
Task<std::optional<Entry>> flushQueued(bool rightKind, std::shared_ptr<PlaybackProgressOutboxStoring> store,
                                       std::shared_ptr<PlaybackProgressOutboxFlushCoordinator> lock,
                                       Task<std::optional<Entry>> send, Update update)
{
    // `send` was already built by the caller but must not have begun. The scheme needs a task
    // whose body starts when it is awaited: one that ran at once would send outside the lock, and
    // for the wrong kind of media would dereference a null movie or episode.
    if (!rightKind || !store->isCurrent(update)) {
        co_return std::nullopt;
    }
    // The result is empty here too if the update was replaced or removed during the wait, so an
    // empty result means nothing was sent, not that sending failed. Failures come out as
    // exceptions.
    co_return co_await lock->withLock(std::move(send));
}

} // namespace playbackprogress
} // namespace

// Only stores the checkpoint; sending is left to `flushQueuedMovieProgress`. The returned update
// names the queued generation, and a caller should pass that same value to the flush: once a newer
// checkpoint replaces it, flushing the old one does nothing.
PendingPlaybackProgressUpdate PlaybackUseCase::enqueueOwnedMovieProgress(UUID movieID, std::int64_t runtimeMinute,
                                                                         UUID ownerUserID) const
{
    return progressOutboxStore_->enqueue(Update::Media::movie(movieID), runtimeMinute, ownerUserID);
}

PendingPlaybackProgressUpdate PlaybackUseCase::enqueueOwnedShowProgress(UUID showID, UUID episodeID,
                                                                        std::int64_t runtimeMinute,
                                                                        UUID ownerUserID) const
{
    Update update = progressOutboxStore_->enqueue(Update::Media::episode(showID, episodeID), runtimeMinute, ownerUserID);
    // Needs the update that `enqueue` returned, so it runs second. Markers this new checkpoint
    // overrides are dropped at once, and thus cannot be sent or laid over a screen afterwards.
    pendingShowResumeStore_->removeMarkersSuperseded(update);
    return update;
}

Task<std::optional<HistoryEntry>> PlaybackUseCase::flushQueuedMovieProgress(Update update) const
{
    // `update` is passed twice: one copy goes into the send task for the check under the lock, the
    // other serves the early check before it.
    return playbackprogress::flushQueued(
        update.media.isMovie(), progressOutboxStore_, progressOutboxFlushCoordinator_,
        playbackprogress::sendQueuedMovie(repository_, progressOutboxStore_, update), update);
}

Task<std::optional<ShowHistoryEntry>> PlaybackUseCase::flushQueuedShowProgress(Update update) const
{
    return playbackprogress::flushQueued(
        update.media.isEpisode(), progressOutboxStore_, progressOutboxFlushCoordinator_,
        playbackprogress::sendQueuedEpisode(repository_, progressOutboxStore_, update), update);
}

// The direct road: it neither reads nor writes the outbox, takes no lock and names no owner. A
// failed report is therefore not kept for another try here.
Task<HistoryEntry> PlaybackUseCase::updateProgress(UUID movieID, std::int64_t runtimeMinute) const
{
    // The request lambda captures its own copy of the repository pointer. Naming the member
    // `repository_` inside it would capture `this` instead and tie the running task to this
    // object's lifetime.
    return CatalogUseCaseShape::run(
        log_, "updateProgress(movieID:runtimeMinute:)",
        [=] { return "Updating progress movieID=" + uuidText(movieID) + " minute=" + std::to_string(runtimeMinute); },
        [=, repository = repository_] {
            return repository->updateProgress(movieID, playbackprogress::minuteOnly(runtimeMinute));
        },
        [](const HistoryEntry& entry) { return "Progress updated for movieID=" + uuidText(entry.movieID); },
        "Updating movie playback progress cancelled",
        [] { return std::string("Progress sync network failure telemetry_code=progress_sync_failed media=movie: "); });
}

// The episode form of the direct report. Unlike `enqueueOwnedShowProgress` it leaves pending
// resume markers alone.
Task<ShowHistoryEntry> PlaybackUseCase::updateProgress(UUID showID, UUID episodeID, std::int64_t runtimeMinute) const
{
    return CatalogUseCaseShape::run(
        log_, "updateProgress(showID:episodeID:runtimeMinute:)",
        [=] {
            return "Updating show progress showID=" + uuidText(showID) + " episodeID=" + uuidText(episodeID) +
                   " minute=" + std::to_string(runtimeMinute);
        },
        [=, repository = repository_] {
            return repository->updateProgress(showID, episodeID, playbackprogress::minuteOnly(runtimeMinute));
        },
        [](const ShowHistoryEntry& entry) {
            return "Show progress updated for showID=" + uuidText(entry.showID) +
                   " episodeID=" + uuidText(entry.episodeID);
        },
        "Updating show playback progress cancelled",
        [] { return std::string("Progress sync network failure telemetry_code=progress_sync_failed media=show: "); });
}

} // namespace Vantrel
