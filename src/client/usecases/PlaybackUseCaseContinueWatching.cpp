// Continue watching: the three fetches, the per-title reconciliation of queued progress, and the
// local positions laid over the home section.

#include "client/usecases/PlaybackUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/CatalogUseCaseShape.h"
#include "client/usecases/PlaybackUseCaseSupport.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {
namespace playbackcontinue {

using Update = PendingPlaybackProgressUpdate;
using AccountCoding::uuidText;

/// The first queued update of `media`, if any.
std::optional<Update> firstQueued(const std::vector<Update>& updates, const PendingProgressMedia& media)
{
    const auto found =
        std::find_if(updates.begin(), updates.end(), [&](const Update& update) { return update.media == media; });
    // The result is a copy, so it stays valid after the list that was searched is gone.
    return found == updates.end() ? std::nullopt : std::optional<Update>(*found);
}

/// Whether a newer checkpoint of the update's media replaced it in the outbox.
bool replacedInOutbox(PlaybackProgressOutboxStoring& store, const Update& update)
{
    const std::optional<Update> queued = firstQueued(store.pendingUpdates(update.ownerUserID), update.media);
    // Only a different generation counts as a replacement. If generation A was sent and removed,
    // or is still queued after a failed send, the answer is false; if generation B is now queued
    // for the same media, it is true.
    return queued && queued->generationID != update.generationID;
}

/// After a failed show or unified fetch: the signed-in user's pending resume markers to answer
/// from (the failure logged at error with `fallbackPrefix`), or, when there are none, the failure
/// converted and thrown (logged with `failurePrefix`).
std::vector<PendingShowResumeMarker> markersAfterFailedFetch(const PlaybackUseCase& self, const UseCaseLog& log,
                                                             const char* function, std::exception_ptr failure,
                                                             const char* failurePrefix, const char* fallbackPrefix)
{
    const Architecture::AppError error = convertToAppError(failure);
    std::vector<PendingShowResumeMarker> markers = self.pendingShowResumeStore()->markersForActiveUser();
    if (markers.empty()) {
        throw log.failure(function, failurePrefix, error);
    }
    log.error(function, [&] { return fallbackPrefix + error.description(); });
    return markers;
}

// Movies have no resume markers to fall back on, so the shared `run` shape covers the whole fetch,
// unlike the show and unified fetches below.
Task<std::vector<ContinueWatchingItem>> fetchMovies(PlaybackUseCase self, PlaybackUseCase::Locale locale)
{
    co_return co_await CatalogUseCaseShape::run(
        UseCaseLog(self.logger()), "fetchContinueWatching(locale:)",
        [=] { return "Fetching continue watching locale=" + CatalogUseCaseShape::localeText(locale); },
        [=] { return self.repository()->fetchContinueWatching(locale); },
        [](const std::vector<ContinueWatchingItem>& items) {
            return "Fetched " + std::to_string(items.size()) + " continue watching items";
        },
        "Fetching continue watching cancelled",
        [] { return std::string("Failed fetching continue watching items: "); });
}

// Written out instead of using `run`, because a failure here can still end in a list built from
// resume markers.
Task<std::vector<ShowContinueWatchingItem>> fetchShows(PlaybackUseCase self, PlaybackUseCase::Locale locale)
{
    const UseCaseLog log(self.logger());
    constexpr const char* function = "fetchShowContinueWatching(locale:)";
    log.info(function, [&] { return "Fetching show continue watching locale=" + CatalogUseCaseShape::localeText(locale); });
    std::exception_ptr failure;
    try {
        std::vector<ShowContinueWatchingItem> items = co_await self.repository()->fetchShowContinueWatching(locale);
        log.info(function, [&] { return "Fetched " + std::to_string(items.size()) + " show continue watching items"; });
        // Awaited inside the `try`, so a reconciliation that throws also leads to the marker
        // fallback, and a cancelled one logs the cancelled line, although the fetched line is
        // already out.
        co_return co_await self.reconcilePendingShowResumeMarkers(std::move(items));
    } catch (const Architecture::CancellationError&) {
        log.info(function, "Fetching show continue watching cancelled");
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    const auto markers = markersAfterFailedFetch(self, log, function, failure, "Failed fetching show continue watching items: ",
                                                 "Failed fetching show continue watching; using pending local resume markers: ");
    // There are no server entries to merge into, so this list consists of marker entries alone.
    co_return PlaybackUseCase::mergingPendingShowResumeMarkers(markers, {});
}

// Splits the mixed list so that the markers meet the show entries alone, then joins both kinds
// again in sorted order. The failure path does the same with `preserving` in place of the server's
// items.
Task<std::vector<UnifiedContinueWatchingItem>> fetchUnified(PlaybackUseCase self, PlaybackUseCase::Locale locale,
                                                            std::vector<UnifiedContinueWatchingItem> preserving)
{
    const UseCaseLog log(self.logger());
    constexpr const char* function = "fetchUnifiedContinueWatching(locale:preserving:)";
    log.info(function,
             [&] { return "Fetching unified continue watching locale=" + CatalogUseCaseShape::localeText(locale); });
    std::exception_ptr failure;
    try {
        const std::vector<UnifiedContinueWatchingItem> items =
            co_await self.repository()->fetchUnifiedContinueWatching(locale);
        log.info(function,
                 [&] { return "Fetched " + std::to_string(items.size()) + " unified continue watching items"; });
        auto [movies, shows] = PlaybackUseCaseSupport::splitEntries(items);
        const auto reconciled = co_await self.reconcilePendingShowResumeMarkers(std::move(shows));
        co_return PlaybackUseCaseSupport::sortedEntries(std::move(movies), reconciled);
    } catch (const Architecture::CancellationError&) {
        log.info(function, "Fetching unified continue watching cancelled");
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // This call throws when there are no markers, so the merge below runs with at least one.
    // `preserving` on its own never answers a failed fetch.
    const auto markers = markersAfterFailedFetch(
        self, log, function, failure, "Failed fetching unified continue watching items: ",
        "Failed fetching unified continue watching; merging pending local resume markers into cached items: ");
    auto [movies, shows] = PlaybackUseCaseSupport::splitEntries(preserving);
    co_return PlaybackUseCaseSupport::sortedEntries(std::move(movies), PlaybackUseCase::mergingPendingShowResumeMarkers(markers, shows));
}

// One queued movie checkpoint is weighed against the server's state. Newer server progress wins
// and the checkpoint is removed; otherwise the checkpoint is sent and its minute written into the
// state, whether the send succeeded or has to be repeated later. In the remaining cases the state
// goes back as it came.
Task<MovieUserState> reconcileMovie(PlaybackUseCase self, MovieUserState state, boost::uuids::uuid owner,
                                    std::optional<Update> expected)
{
    // With a progress failure reported, the state is no basis for judging the checkpoint, so the
    // method leaves before anything is removed or sent.
    if (PlaybackUseCaseSupport::hasProgressFailure(state.partialErrors)) {
        co_return state;
    }
    PlaybackProgressOutboxStoring& store = *self.progressOutboxStore();
    const PendingProgressMedia media = PendingProgressMedia::movie(state.movieID);
    const std::optional<Update> queued = expected ? expected : firstQueued(store.pendingUpdates(owner), media);
    // `expected` comes from the caller and may belong to another title or may have left the outbox
    // since, hence both tests.
    if (!queued || queued->media != media || !store.isCurrent(*queued)) {
        co_return state;
    }
    const UseCaseLog log(self.logger());
    constexpr const char* function = "reconcileQueuedMovieProgress(in:ownerUserID:expectedUpdate:)";
    const std::optional<std::int64_t> minute =
        state.progress ? std::optional<std::int64_t>(state.progress->runtimeMinute) : std::nullopt;
    if (PlaybackUseCase::remoteProgressSupersedes(minute, state.progress ? state.progress->lastPlayedAt : std::nullopt,
                                                  *queued)) {
        // Removed without being sent, since sending it would put an older position over the
        // server's newer one.
        store.remove(*queued);
        log.info(function, [&] { return "Newer remote movie progress superseded queued update movieID=" + uuidText(state.movieID); });
        co_return state;
    }
    bool cancelled = false;
    try {
        (void)co_await self.flushQueuedMovieProgress(*queued);
    } catch (const Architecture::CancellationError&) {
        cancelled = true;
    } catch (...) {
        // An ordinary send failure does not end the method: the update stays queued, and its value
        // is still written into the state below.
        log.warning(function, [&] {
            return "Queued movie progress remains pending movieID=" + uuidText(state.movieID) +
                   " generation=" + uuidText(queued->generationID);
        });
    }
    if (cancelled) {
        throw Architecture::CancellationError();
    }
    // The send suspends, and meanwhile the user may have changed or a newer checkpoint may have
    // been queued. In either case this minute is no longer the one to show.
    if (self.activeUserIDSnapshot() != owner || replacedInOutbox(store, *queued)) {
        co_return state;
    }
    // The date is the checkpoint's creation time and not the time of sending, the same value the
    // server's date was compared with above.
    state.progress = MovieUserProgress(queued->runtimeMinute, queued->createdAt);
    co_return state;
}

// Works through the queued episodes of one show in turn. Merged values gather in `working` and
// reach the state only at the end, so a run that is cancelled or sees the user change hands back
// no partly merged progress.
Task<ShowUserState> reconcileShow(PlaybackUseCase self, ShowUserState state, boost::uuids::uuid owner,
                                  std::optional<std::vector<Update>> expected)
{
    if (PlaybackUseCaseSupport::hasProgressFailure(state.partialErrors)) {
        co_return state;
    }
    PlaybackProgressOutboxStoring& store = *self.progressOutboxStore();
    std::vector<Update> candidates;
    // Keeps this show's still queued episodes in the order given. When `expected` is present the
    // outbox is not listed, so updates queued since the caller took that list are not considered.
    for (Update& update : expected ? *expected : store.pendingUpdates(owner)) {
        const auto* episode = update.media.asEpisode();
        if (episode && episode->showID == state.showID && store.isCurrent(update)) {
            candidates.push_back(std::move(update));
        }
    }
    if (candidates.empty()) {
        co_return state;
    }
    const std::vector<ShowUserState::EpisodeProgress> server =
        state.progress ? state.progress->episodes : std::vector<ShowUserState::EpisodeProgress>{};
    const bool hasMore = state.progress ? state.progress->hasMore : false;
    // `server` stays as fetched while `working` takes the local values, because later candidates
    // must be compared with the server's dates alone. If a checkpoint of 10:05 for episode 1 were
    // written into the compared list, one of 10:02 for episode 2 would look superseded and be
    // dropped unsent. Leaving `server` unmodified also keeps the `serverEntry` iterator valid.
    std::vector<ShowUserState::EpisodeProgress> working = server;
    bool applied = false;
    const UseCaseLog log(self.logger());
    constexpr const char* function = "reconcileQueuedShowProgress(in:ownerUserID:expectedUpdates:)";
    for (const Update& candidate : candidates) {
        // Checked in every round because a send suspends. Once the user differs, the remaining
        // checkpoints are neither sent nor removed.
        if (self.activeUserIDSnapshot() != owner) {
            break;
        }
        // This checkpoint may have left the outbox while an earlier one was being sent.
        if (!store.isCurrent(candidate)) {
            continue;
        }
        const boost::uuids::uuid episodeID = candidate.media.asEpisode()->episodeID;
        const auto serverEntry = std::find_if(server.begin(), server.end(),
                                              [&](const auto& episode) { return episode.episodeID == episodeID; });
        // The test covers each episode the server lists, not just the candidate's own: a server
        // date of 10:10 on episode 3 supersedes a checkpoint made at 10:05 for episode 2.
        const bool superseded = std::any_of(server.begin(), server.end(), [&](const auto& episode) {
            return PlaybackUseCase::remoteProgressSupersedes(episode.runtimeMinute, episode.lastPlayedAt, candidate);
        });
        if (superseded) {
            store.remove(candidate);
            log.info(function, [&] {
                return "Newer remote episode progress superseded queued update showID=" + uuidText(state.showID) +
                       " episodeID=" + uuidText(episodeID);
            });
            continue;
        }
        bool cancelled = false;
        try {
            (void)co_await self.flushQueuedShowProgress(candidate);
        } catch (const Architecture::CancellationError&) {
            cancelled = true;
        } catch (...) {
            log.warning(function, [&] {
                return "Queued episode progress remains pending showID=" + uuidText(state.showID) +
                       " episodeID=" + uuidText(episodeID) + " generation=" + uuidText(candidate.generationID);
            });
        }
        // The exception discards the values merged for earlier candidates, but their sends and
        // removals stand.
        if (cancelled) {
            throw Architecture::CancellationError();
        }
        // After a failed send the same generation is still queued, so its value is merged as well;
        // only a newer generation skips it.
        if (replacedInOutbox(store, candidate)) {
            continue;
        }
        applied = true;
        const bool known = serverEntry != server.end();
        // Erasing first keeps a single entry for the episode, and inserting at the front puts the
        // candidate handled last on top. Server episodes 1, 2 with candidates 2 and then 3 become
        // 2, 1 and finally 3, 2, 1. An episode the server does not list gets 0 as season and
        // episode number.
        std::erase_if(working, [&](const auto& episode) { return episode.episodeID == episodeID; });
        working.insert(working.begin(),
                       ShowUserState::EpisodeProgress(episodeID, known ? serverEntry->seasonNumber : 0,
                                                      known ? serverEntry->episodeNumber : 0, candidate.runtimeMinute,
                                                      false, candidate.createdAt));
    }
    // With nothing merged the state goes back as fetched, which also keeps an absent `progress`
    // absent instead of replacing it with an empty one.
    if (!applied || self.activeUserIDSnapshot() != owner) {
        co_return state;
    }
    state.progress = ShowUserProgress(std::move(working), hasMore);
    co_return state;
}

} // namespace playbackcontinue
} // namespace

// Not a coroutine itself: `*this` is copied into the helper's by-value parameter, which lives in
// the coroutine frame, so the task does not point back at this object. The other methods here that
// return a task do the same.
Task<std::vector<ContinueWatchingItem>> PlaybackUseCase::fetchContinueWatching(Locale locale) const
{
    return playbackcontinue::fetchMovies(*this, std::move(locale));
}

Task<std::vector<ShowContinueWatchingItem>> PlaybackUseCase::fetchShowContinueWatching(Locale locale) const
{
    return playbackcontinue::fetchShows(*this, std::move(locale));
}

Task<std::vector<UnifiedContinueWatchingItem>> PlaybackUseCase::fetchUnifiedContinueWatching(
    Locale locale, std::vector<UnifiedContinueWatchingItem> preserving) const
{
    return playbackcontinue::fetchUnified(*this, std::move(locale), std::move(preserving));
}

bool PlaybackUseCase::remoteProgressSupersedes(std::optional<std::int64_t> runtimeMinute,
                                               std::optional<VantrelNetwork::Date> lastPlayedAt,
                                               const Update& queuedUpdate)
{
    // A date decides alone, whatever the position. For a checkpoint created at 10:05, a server
    // date of 10:05 gives true and 10:04 gives false, even with minute 90 on the server. Without a
    // date, minute 1 gives true, while minute 0 or no minute gives false.
    if (lastPlayedAt) {
        return *lastPlayedAt >= queuedUpdate.createdAt;
    }
    return runtimeMinute && *runtimeMinute > 0;
}

Task<MovieUserState> PlaybackUseCase::reconcileQueuedMovieProgress(MovieUserState state, UUID ownerUserID,
                                                                   std::optional<Update> expectedUpdate) const
{
    return playbackcontinue::reconcileMovie(*this, std::move(state), ownerUserID, std::move(expectedUpdate));
}

Task<ShowUserState> PlaybackUseCase::reconcileQueuedShowProgress(ShowUserState state, UUID ownerUserID,
                                                                 std::optional<std::vector<Update>> expectedUpdates) const
{
    return playbackcontinue::reconcileShow(*this, std::move(state), ownerUserID, std::move(expectedUpdates));
}

// Rewrites entries the section already has; an update whose title is not listed there is passed
// over and adds nothing.
HomeBootstrapResponse PlaybackUseCase::overlaySafeLocalProgress(const std::vector<Update>& updates,
                                                                HomeBootstrapResponse response)
{
    // The section and its value are each optional. If either is absent, or there are no updates,
    // the response keeps its order too, since the sort below is skipped.
    if (updates.empty() || !response.sections.continueWatching || !response.sections.continueWatching->value) {
        return response;
    }
    std::vector<UnifiedContinueWatchingItem>& entries = *response.sections.continueWatching->value;
    // Updates are applied in list order, so of two for the same title the later one in the list
    // stands.
    for (const Update& update : updates) {
        if (const auto* episode = update.media.asEpisode()) {
            // Show and episode must both match. If the section offers episode 5 and the update is
            // for episode 4, the entry keeps the server's position.
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
                const ShowContinueWatchingItem* show = entry.asShow();
                return show && show->showID == episode->showID && show->episodeID == episode->episodeID;
            });
            if (found != entries.end()) {
                ShowContinueWatchingItem rewritten = *found->asShow();
                rewritten.runtimeMinute = update.runtimeMinute;
                rewritten.lastPlayedAt = update.createdAt;
                *found = UnifiedContinueWatchingItem::show(std::move(rewritten));
            }
        } else {
            const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
                const ContinueWatchingItem* movie = entry.asMovie();
                return movie && movie->movieID == update.media.asMovie()->movieID;
            });
            if (found != entries.end()) {
                ContinueWatchingItem rewritten = *found->asMovie();
                rewritten.runtimeMinute = update.runtimeMinute;
                rewritten.lastPlayedAt = update.createdAt;
                *found = UnifiedContinueWatchingItem::movie(std::move(rewritten));
            }
        }
    }
    // The rewritten fields can change where an entry belongs, so the whole section is sorted
    // again; the stable sort leaves entries that compare equal in their previous order.
    std::stable_sort(entries.begin(), entries.end(), UnifiedContinueWatchingItem::isOrderedBefore);
    return response;
}

} // namespace Vantrel
