// Pending next-episode resume markers: sending them, dropping those the server caught up with or
// newer progress made stale, and laying the rest over what the screens show.

#include "client/usecases/PlaybackUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "client/usecases/PlaybackUseCaseSupport.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {
namespace playbackmarkers {

using Marker = PendingShowResumeMarker;
using Date = VantrelNetwork::Date;
using AccountCoding::uuidText;

/// A missing date where it is compared with a marker's creation.
constexpr Date distantPast = Date::min();
constexpr Date distantFuture = Date::max();

/// Removes the marker when it is still the signed-in user's and stored.
void removeIfPending(PendingShowResumeStoring& store, const Marker& marker)
{
    if (store.isPendingForActiveUser(marker)) {
        store.remove(marker);
    }
}

// Runs under the flush lock taken by `updatePendingShowResume`. The marker is checked again
// because it may have been removed, or the user may have changed, during the wait.
Task<std::optional<ShowHistoryEntry>> sendPendingMarker(PlaybackUseCase self, Marker marker)
{
    PendingShowResumeStoring& store = *self.pendingShowResumeStore();
    if (!store.isPendingForActiveUser(marker)) {
        co_return std::nullopt;
    }
    // Reports minute 0 with the marker flag set and the marker's own creation date, so the server
    // receives when the marker was made rather than when it was sent.
    ShowHistoryEntry entry = co_await self.updateOwnedShowProgress(marker.item.showID, marker.item.episodeID, 0,
                                                                   marker.ownerUserID, true, marker.createdAt);
    // A successful send does not by itself remove the marker. For one created at 10:00, a reply of
    // minute 12 played at 10:05 shows newer real progress and removes it. A reply of minute 0, or
    // one without a date, leaves it stored until a later read shows that the server caught up.
    if (entry.runtimeMinute > 0 && entry.lastPlayedAt.value_or(distantPast) >= marker.createdAt) {
        store.remove(marker);
    }
    co_return entry;
}

// Sends the markers one after another. A failure is logged and the marker stays stored, so the
// rest still get their turn; a cancellation ends the loop.
Task<void> flushMarkers(PlaybackUseCase self, std::vector<Marker> markers)
{
    const UseCaseLog log(self.logger());
    for (const Marker& marker : markers) {
        // Skips markers that went away since the caller made its list, without waiting for the
        // lock. `sendPendingMarker` repeats the check once it holds it.
        if (!self.pendingShowResumeStore()->isPendingForActiveUser(marker)) {
            continue;
        }
        bool cancelled = false;
        try {
            (void)co_await self.updatePendingShowResume(marker);
        } catch (const Architecture::CancellationError&) {
            cancelled = true;
        } catch (...) {
            log.warning("flushPendingShowResumeMarkers(_:)", [&] {
                return "Pending next episode resume marker remains queued showID=" + uuidText(marker.item.showID) +
                       " episodeID=" + uuidText(marker.item.episodeID);
            });
        }
        if (cancelled) {
            throw Architecture::CancellationError();
        }
    }
}

// Settles the show's marker in three stages: drop it if the fetched state already outdates it,
// otherwise try to send it, and if it is still pending afterwards write it into the returned
// state.
Task<ShowUserState> reconcileMarkerInState(PlaybackUseCase self, ShowUserState state)
{
    // When progress failed to load, missing episodes prove nothing, so the marker is neither
    // dropped nor sent nor shown.
    if (PlaybackUseCaseSupport::hasProgressFailure(state.partialErrors)) {
        co_return state;
    }
    PendingShowResumeStoring& store = *self.pendingShowResumeStore();
    const std::vector<Marker> markers = store.markersForActiveUser();
    const auto found = std::find_if(markers.begin(), markers.end(),
                                    [&](const Marker& marker) { return marker.item.showID == state.showID; });
    if (found == markers.end()) {
        co_return state;
    }
    const Marker marker = *found;
    // Missing progress counts as no episodes. None of the checks below can then match, and the
    // marker goes on to be sent.
    const std::vector<ShowUserState::EpisodeProgress> episodes =
        state.progress ? state.progress->episodes : std::vector<ShowUserState::EpisodeProgress>{};

    const auto target = std::find_if(episodes.begin(), episodes.end(), [&](const auto& episode) {
        return episode.episodeID == marker.item.episodeID;
    });
    // The user has already started the target episode, so a marker at its beginning would set them
    // back. A missing date counts as newer here: minute 12 with no date removes the marker, and so
    // does minute 12 dated exactly at its creation.
    if (target != episodes.end() && target->runtimeMinute > 0 &&
        target->lastPlayedAt.value_or(distantFuture) >= marker.createdAt) {
        removeIfPending(store, marker);
        UseCaseLog(self.logger()).info("reconcilePendingShowResumeMarker(in:)", [&] {
            return "Newer positive target-episode progress superseded pending resume marker showID=" +
                   uuidText(state.showID) + " episodeID=" + uuidText(target->episodeID);
        });
        co_return state;
    }
    // The server already has the marker's effect: the target episode stands at minute 0 or is
    // itself flagged as a resume marker.
    const bool caughtUp = std::any_of(episodes.begin(), episodes.end(), [&](const auto& episode) {
        return episode.episodeID == marker.item.episodeID &&
               (episode.runtimeMinute == 0 || episode.isNextEpisodeResumeMarker);
    });
    // Activity on a third episode means the user moved elsewhere in the show. The source episode
    // is left out, so its own progress does not cancel the marker even when dated after it. An
    // episode without a date does not count.
    const bool newerActivity = std::any_of(episodes.begin(), episodes.end(), [&](const auto& episode) {
        return episode.episodeID != marker.sourceEpisodeID && episode.episodeID != marker.item.episodeID &&
               episode.lastPlayedAt.value_or(distantPast) >= marker.createdAt;
    });
    if (caughtUp || newerActivity) {
        removeIfPending(store, marker);
        co_return state;
    }
    co_await self.flushPendingShowResumeMarkers({marker});
    // Still pending is the usual outcome even after a successful send, since a reply of minute 0
    // does not remove the marker. If it did go, the state fetched earlier is returned as it is.
    if (!store.isPendingForActiveUser(marker)) {
        co_return state;
    }
    // The marker's episode goes first and replaces any entry for the same episode. With episodes
    // [E4, E5, E6] and a marker for E5, the result is [E5 from the marker, E4, E6].
    std::vector<ShowUserState::EpisodeProgress> rewritten{ShowUserState::EpisodeProgress(
        marker.item.episodeID, marker.item.episode.seasonNumber, marker.item.episode.episodeNumber,
        marker.item.runtimeMinute, true, marker.item.lastPlayedAt)};
    for (const auto& episode : episodes) {
        if (episode.episodeID != marker.item.episodeID) {
            rewritten.push_back(episode);
        }
    }
    // Carried over from the fetched progress, because the assignment below replaces the whole
    // object.
    const bool hasMore = state.progress ? state.progress->hasMore : false;
    state.progress = ShowUserProgress(std::move(rewritten), hasMore);
    co_return state;
}

// The list form works on all of the active user's markers: drop the outdated ones, send the
// others, then merge what the store still holds.
Task<std::vector<ShowContinueWatchingItem>> reconcileMarkersInList(PlaybackUseCase self,
                                                                   std::vector<ShowContinueWatchingItem> items)
{
    PendingShowResumeStoring& store = *self.pendingShowResumeStore();
    std::vector<Marker> candidates;
    for (const Marker& marker : store.markersForActiveUser()) {
        // A show that is missing from the list gives no evidence against its marker, so both tests
        // below are false and the marker is sent.
        const auto entry = std::find_if(items.begin(), items.end(),
                                        [&](const auto& item) { return item.showID == marker.item.showID; });
        const bool caughtUp =
            entry != items.end() && entry->episodeID == marker.item.episodeID && entry->runtimeMinute == 0;
        // Each show has one entry to go by here, so any episode other than the source counts, the
        // target included. For a marker from E4 to E5 created at 10:00, an entry for E7 at 10:20
        // drops it, while an entry for E4 at 10:20 keeps it.
        const bool newerActivity = entry != items.end() && entry->episodeID != marker.sourceEpisodeID &&
                                   entry->lastPlayedAt.value_or(distantPast) >= marker.createdAt;
        if (caughtUp || newerActivity) {
            removeIfPending(store, marker);
        } else {
            candidates.push_back(marker);
        }
    }
    co_await self.flushPendingShowResumeMarkers(std::move(candidates));
    // One marker per show: a later one in stored order replaces an earlier one in its place.
    std::vector<Marker> reduced;
    // Read again because the flush may have removed markers, and others may have been stored while
    // it was awaited.
    for (Marker& marker : store.markersForActiveUser()) {
        const auto same = std::find_if(reduced.begin(), reduced.end(),
                                       [&](const Marker& kept) { return kept.item.showID == marker.item.showID; });
        if (same != reduced.end()) {
            *same = std::move(marker);
        } else {
            reduced.push_back(std::move(marker));
        }
    }
    co_return PlaybackUseCase::mergingPendingShowResumeMarkers(reduced, std::move(items));
}

Task<HomeBootstrapResponse> reconcileMarkersInHome(PlaybackUseCase self, HomeBootstrapResponse response)
{
    if (!response.sections.continueWatching) {
        co_return response;
    }
    auto& section = *response.sections.continueWatching;
    // A section that is not fresh, or that carries an error, is no basis for deciding that a
    // marker is outdated. The markers are only laid over it, with none sent or removed.
    if (section.state != HomeBootstrapSectionState::fresh || section.error) {
        co_return self.overlayPendingShowResumeMarkers(std::move(response));
    }
    // Markers concern shows alone, so the movies are set aside and sorted back in with the
    // reconciled shows. A section without a value is treated as an empty list and may still gain
    // shows from markers.
    auto [movies, shows] = PlaybackUseCaseSupport::splitEntries(section.value.value_or(std::vector<UnifiedContinueWatchingItem>{}));
    const std::vector<ShowContinueWatchingItem> reconciled =
        co_await self.reconcilePendingShowResumeMarkers(std::move(shows));
    // The section may have been replaced meanwhile only in this local copy: write it whole.
    response.sections.continueWatching = HomeBootstrapSection<std::vector<UnifiedContinueWatchingItem>>(
        HomeBootstrapSectionState::fresh, PlaybackUseCaseSupport::sortedEntries(std::move(movies), reconciled),
        response.sections.continueWatching->freshness, std::nullopt);
    co_return response;
}

} // namespace playbackmarkers
} // namespace

// Passes the owner along with the request, so progress is reported for the user who made the
// marker and not simply for whoever is signed in. The flag and date go out unchanged.
Task<ShowHistoryEntry> PlaybackUseCase::updateOwnedShowProgress(UUID showID, UUID episodeID,
                                                                std::int64_t runtimeMinute, UUID ownerUserID,
                                                                std::optional<bool> isNextEpisodeResumeMarker,
                                                                std::optional<VantrelNetwork::Date> createdAt) const
{
    using playbackmarkers::uuidText;
    return CatalogUseCaseShape::run(
        log_, "updateOwnedShowProgress(showID:episodeID:runtimeMinute:ownerUserID:isNextEpisodeResumeMarker:"
              "resumeMarkerCreatedAt:)",
        [=] {
            return "Updating owned show progress showID=" + uuidText(showID) + " episodeID=" + uuidText(episodeID) +
                   " minute=" + std::to_string(runtimeMinute);
        },
        [=, repository = repository_] {
            return repository->updateProgress(
                showID, episodeID, ProgressUpdateRequest(runtimeMinute, isNextEpisodeResumeMarker, createdAt),
                ownerUserID);
        },
        [](const ShowHistoryEntry& entry) {
            return "Owned show progress updated showID=" + uuidText(entry.showID) +
                   " episodeID=" + uuidText(entry.episodeID);
        },
        "Updating owned show playback progress cancelled",
        [] {
            return std::string(
                "Progress sync network failure telemetry_code=progress_sync_failed media=show owner=scoped: ");
        });
}

Task<std::optional<ShowHistoryEntry>> PlaybackUseCase::updatePendingShowResume(PendingShowResumeMarker marker) const
{
    // Uses the same coordinator as the queued progress flushes, so markers and checkpoints take
    // turns under one lock. `updateOwnedShowProgress`, which runs inside it, takes no lock of its
    // own.
    return progressOutboxFlushCoordinator_->withLock(playbackmarkers::sendPendingMarker(*this, std::move(marker)));
}

Task<void> PlaybackUseCase::flushPendingShowResumeMarkers(std::vector<PendingShowResumeMarker> markers) const
{
    return playbackmarkers::flushMarkers(*this, std::move(markers));
}

Task<ShowUserState> PlaybackUseCase::reconcilePendingShowResumeMarker(ShowUserState state) const
{
    return playbackmarkers::reconcileMarkerInState(*this, std::move(state));
}

Task<std::vector<ShowContinueWatchingItem>> PlaybackUseCase::reconcilePendingShowResumeMarkers(
    std::vector<ShowContinueWatchingItem> items) const
{
    return playbackmarkers::reconcileMarkersInList(*this, std::move(items));
}

Task<HomeBootstrapResponse> PlaybackUseCase::reconcilePendingShowResumeMarkers(HomeBootstrapResponse response) const
{
    return playbackmarkers::reconcileMarkersInHome(*this, std::move(response));
}

namespace {

/// Lays `markers` (not empty) over the continue-watching section `response` has.
void layMarkersOver(const std::vector<PendingShowResumeMarker>& markers, HomeBootstrapResponse& response)
{
    // Both callers check that the section exists before calling, which this dereference relies on.
    auto& section = *response.sections.continueWatching;
    auto [movies, shows] = PlaybackUseCaseSupport::splitEntries(section.value.value_or(std::vector<UnifiedContinueWatchingItem>{}));
    // Replaces the value alone; the section's state, freshness and error stay, so a section that
    // was not fresh is not passed off as fresh.
    section.value = PlaybackUseCaseSupport::sortedEntries(
        std::move(movies), PlaybackUseCase::mergingPendingShowResumeMarkers(markers, std::move(shows)));
}

} // namespace

// Works from local data only: no request is made and no marker is removed, and it does not wait.
// `reconcileMarkersInHome` falls back on it when the section cannot be used to judge markers.
HomeBootstrapResponse PlaybackUseCase::overlayPendingShowResumeMarkers(HomeBootstrapResponse response) const
{
    const std::vector<PendingShowResumeMarker> markers = pendingShowResumeStore_->markersForActiveUser();
    if (markers.empty() || !response.sections.continueWatching) {
        return response;
    }
    layMarkersOver(markers, response);
    return response;
}

SharedHomeBootstrapResponse PlaybackUseCase::overlayPendingShowResumeMarkers(SharedHomeBootstrapResponse response) const
{
    // No snapshot stays no snapshot: markers alone do not create a home.
    if (!response) {
        return response;
    }
    const std::vector<PendingShowResumeMarker> markers = pendingShowResumeStore_->markersForActiveUser();
    // With nothing to lay over, the same shared object is returned and the copy is avoided.
    if (markers.empty() || !response->sections.continueWatching) {
        return response;
    }
    // The shared value stays as its keeper holds it; the markers go over a copy.
    HomeBootstrapResponse overlaid = *response;
    layMarkersOver(markers, overlaid);
    return std::make_shared<const HomeBootstrapResponse>(std::move(overlaid));
}

// Yields one entry per show. No dates are compared between a marker and the entry it replaces, so
// a caller that wants outdated markers gone must drop them first, as `reconcileMarkersInList`
// does.
std::vector<ShowContinueWatchingItem> PlaybackUseCase::mergingPendingShowResumeMarkers(
    const std::vector<PendingShowResumeMarker>& markers, std::vector<ShowContinueWatchingItem> items)
{
    // In first-appearance order: the server's entries, then shows only markers name.
    std::vector<ShowContinueWatchingItem> merged;
    const auto slotOf = [&merged](const UUID& show) {
        return std::find_if(merged.begin(), merged.end(), [&](const auto& item) { return item.showID == show; });
    };
    // If the server lists a show twice, the first entry is kept and later ones are dropped.
    for (ShowContinueWatchingItem& item : items) {
        if (slotOf(item.showID) == merged.end()) {
            merged.push_back(std::move(item));
        }
    }
    for (const PendingShowResumeMarker& marker : markers) {
        // The iterator is used before anything is appended. It must not be kept across a
        // `push_back`, which can move the elements and invalidate it.
        const auto slot = slotOf(marker.item.showID);
        if (slot != merged.end()) {
            *slot = marker.item;
        } else {
            merged.push_back(marker.item);
        }
    }
    // Newest first, with undated entries at the end. Entries A at 10:00 and B without a date, plus
    // a marker for C at 10:05, come out as C, A, B. The sort is stable, so equal dates keep the
    // order built above.
    std::stable_sort(merged.begin(), merged.end(), [](const auto& left, const auto& right) {
        return left.lastPlayedAt.value_or(playbackmarkers::distantPast) >
               right.lastPlayedAt.value_or(playbackmarkers::distantPast);
    });
    return merged;
}

} // namespace Vantrel
