// The per-title and home reads, and the reconciliation of queued progress before home.

#include "client/usecases/PlaybackUseCase.h"

#include "architecture/runtime/Cancellation.h"
#include "client/config/NetworkErrorMapping.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/usecases/PlaybackUseCaseSupport.h"

#include <algorithm>

namespace Vantrel {

using Architecture::Task;

namespace {
namespace playbackhome {

using Update = PendingPlaybackProgressUpdate;
using Reconciliation = PlaybackUseCase::HomeProgressOutboxReconciliation;
using UUID = boost::uuids::uuid;

/// A read's failure as its caller sees it: a cancellation and the versioned contract's own error
/// unchanged, anything else as `AppError`.
[[noreturn]] void rethrowForReader(std::exception_ptr failure)
{
    // The handlers run in order, so the two exempt kinds must come before the catch-all. The empty
    // catch-all merely falls through to the conversion below. `failure` must hold an exception,
    // since rethrowing a null pointer is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const Architecture::CancellationError&) {
        throw;
    } catch (const VersionedPersonalizationContractError&) {
        throw;
    } catch (...) {
    }
    throw convertToAppError(failure);
}

/// Records what the outbox holds for `update` after its title was reconciled.
void classify(Reconciliation& result, const Update& update, bool superseded, const std::vector<Update>& pending)
{
    // The match is by media, not by generation, so a replaced checkpoint is still found. For an
    // update of generation G1: no entry left means it resolved; G1 still there means it is merely
    // waiting; G2 there means neither result field changes.
    const auto queued = std::find_if(pending.begin(), pending.end(),
                                     [&](const Update& candidate) { return candidate.media == update.media; });
    if (queued == pending.end()) {
        result.didResolveUpdate = true;
    } else if (queued->generationID != update.generationID) {
        return; // a newer checkpoint replaced it
    }
    // Reached both for a resolved update and for one still queued. Either way the local minute may
    // be laid over home, unless the server's progress already won.
    if (!superseded) {
        result.safeLocalUpdates.push_back(update);
    }
}

// `self` is taken by value so that the coroutine frame holds its own copy of the use case. A
// reference could dangle if the caller's object went away while the task was suspended.
Task<Reconciliation> reconcileBeforeHome(PlaybackUseCase self, PlaybackUseCase::Locale locale)
{
    Reconciliation result;
    const std::optional<UUID> owner = self.activeUserIDSnapshot();
    if (!owner) {
        co_return result;
    }
    PlaybackProgressOutboxStoring& store = *self.progressOutboxStore();
    // The loops walk this copy, because the outbox can change at any suspension below. What is
    // queued now is read again from the store after each reconciliation.
    const std::vector<Update> snapshot = store.pendingUpdates(*owner);
    if (snapshot.empty()) {
        co_return result;
    }
    const UseCaseLog log(self.logger());
    constexpr const char* function = "reconcileProgressOutboxBeforeHome(locale:)";
    // Reads the signed-in user afresh at each call. `owner` is set by this point, so a sign-out
    // counts as a change just as a switch to another account does.
    const auto stillOwner = [&] { return self.activeUserIDSnapshot() == owner; };

    for (const Update& update : snapshot) {
        // After an account change the pass stops, but keeps what it classified so far. Updates it
        // did not reach stay out of both result fields.
        if (!stillOwner()) {
            co_return result;
        }
        const auto* movie = update.media.asMovie();
        // Episode updates are passed over here and handled per show further down.
        if (!movie) {
            continue;
        }
        // Carries a cancellation out of the handler so that it ends the whole pass. Any other
        // failure costs just this title.
        bool cancelled = false;
        try {
            // Asks the repository directly and forces revalidation. This class's own
            // `fetchMovieUserState` would reconcile the queue by itself, before the comparison
            // below could be made.
            const MovieUserState state = co_await self.repository()->fetchMovieUserState(movie->movieID, locale, true);
            // Without trustworthy remote progress there is nothing to compare with, so the update
            // is left unclassified: it neither forces a home fetch nor is overlaid.
            if (PlaybackUseCaseSupport::hasProgressFailure(state.partialErrors)) {
                continue;
            }
            // Judged from the state as fetched, before reconciliation gets to act on the queue.
            // With no remote progress both values go in as nullopt.
            const bool superseded = PlaybackUseCase::remoteProgressSupersedes(
                state.progress ? std::optional<std::int64_t>(state.progress->runtimeMinute) : std::nullopt,
                state.progress ? state.progress->lastPlayedAt : std::nullopt, update);
            (void)co_await self.reconcileQueuedMovieProgress(state, *owner, update);
            // The outbox is read again here, since a newer checkpoint may have been queued while
            // the reconciliation was awaited.
            classify(result, update, superseded, store.pendingUpdates(*owner));
        } catch (const Architecture::CancellationError&) {
            cancelled = true;
        } catch (...) {
            log.warning(function, [&] {
                return "Home progress reconciliation retained queued movie update movieID=" +
                       AccountCoding::uuidText(movie->movieID);
            });
        }
        if (cancelled) {
            throw Architecture::CancellationError();
        }
    }

    // Show groups in the order their first update appears, each group's updates in snapshot order.
    std::vector<std::pair<UUID, std::vector<Update>>> groups;
    // Grouping lets one fetch serve all queued episodes of a show. A snapshot of A1, B1, A2 gives
    // the groups A: [A1, A2] and B: [B1], so two fetches rather than three.
    for (const Update& update : snapshot) {
        if (const auto* episode = update.media.asEpisode()) {
            const auto group = std::find_if(groups.begin(), groups.end(),
                                            [&](const auto& entry) { return entry.first == episode->showID; });
            if (group == groups.end()) {
                groups.push_back({episode->showID, {update}});
            } else {
                group->second.push_back(update);
            }
        }
    }
    for (const auto& [showID, updates] : groups) {
        if (!stillOwner()) {
            co_return result;
        }
        std::vector<UUID> episodeIDs;
        for (const Update& update : updates) {
            // The dereference holds because only updates with an episode were put into a group.
            episodeIDs.push_back(update.media.asEpisode()->episodeID);
        }
        bool cancelled = false;
        try {
            const ShowUserState state =
                co_await self.repository()->fetchShowUserState(showID, episodeIDs, locale, true);
            if (PlaybackUseCaseSupport::hasProgressFailure(state.partialErrors)) {
                continue;
            }
            // Missing progress is read as an empty list, which leaves every update of the group
            // not superseded.
            const auto remote = state.progress ? state.progress->episodes : std::vector<ShowUserState::EpisodeProgress>{};
            std::vector<UUID> notSuperseded;
            for (const Update& update : updates) {
                // Each remote episode of the show is compared, not just the one the update is for,
                // so later activity on another episode can supersede it too.
                const bool superseded = std::any_of(remote.begin(), remote.end(), [&](const auto& episode) {
                    return PlaybackUseCase::remoteProgressSupersedes(episode.runtimeMinute, episode.lastPlayedAt, update);
                });
                if (!superseded) {
                    notSuperseded.push_back(update.generationID);
                }
            }
            (void)co_await self.reconcileQueuedShowProgress(state, *owner, updates);
            // Read once after the whole group was reconciled, so that its updates are all
            // classified against the same outbox content.
            const std::vector<Update> pending = store.pendingUpdates(*owner);
            for (const Update& update : updates) {
                // The verdict from before the reconciliation, looked up by generation: an ID
                // absent from `notSuperseded` was superseded.
                const bool superseded =
                    std::find(notSuperseded.begin(), notSuperseded.end(), update.generationID) == notSuperseded.end();
                classify(result, update, superseded, pending);
            }
        } catch (const Architecture::CancellationError&) {
            cancelled = true;
        } catch (...) {
            log.warning(function, [&] {
                return "Home progress reconciliation retained queued show updates showID=" +
                       AccountCoding::uuidText(showID);
            });
        }
        if (cancelled) {
            throw Architecture::CancellationError();
        }
    }
    co_return result;
}

Task<MovieUserState> readMovieState(PlaybackUseCase self, UUID movieID, PlaybackUseCase::Locale locale, bool forced)
{
    std::exception_ptr failure;
    try {
        // The owner is read on both sides of the fetch. Queued progress is applied only if the
        // same user was signed in at both points; otherwise one account's queue could be mixed
        // into another's state.
        const std::optional<UUID> before = self.activeUserIDSnapshot();
        MovieUserState state = co_await self.repository()->fetchMovieUserState(movieID, locale, forced);
        const std::optional<UUID> after = self.activeUserIDSnapshot();
        if (before && before == after) {
            state = co_await self.reconcileQueuedMovieProgress(std::move(state), *before, std::nullopt);
        }
        co_return state;
    } catch (...) {
        // Kept and rethrown outside the handler. `rethrowForReader` does not return, so the
        // coroutine cannot run off its end without a value.
        failure = std::current_exception();
    }
    rethrowForReader(failure);
}

Task<ShowUserState> readShowState(PlaybackUseCase self, UUID showID, std::vector<UUID> episodeIDs,
                                  PlaybackUseCase::Locale locale, bool forced)
{
    std::exception_ptr failure;
    try {
        const std::optional<UUID> before = self.activeUserIDSnapshot();
        // Episodes of this show with queued progress join the request, so that the answer can
        // cover them when the queue is reconciled against it.
        if (before) {
            for (const Update& update : self.progressOutboxStore()->pendingUpdates(*before)) {
                const auto* episode = update.media.asEpisode();
                if (episode && episode->showID == showID) {
                    episodeIDs.push_back(episode->episodeID);
                }
            }
        }
        // Drops repeated IDs and keeps the first position of each. A request for [A, B] with B and
        // C queued asks for [A, B, C].
        std::vector<UUID> distinct;
        for (const UUID& id : episodeIDs) {
            if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) {
                distinct.push_back(id);
            }
        }
        ShowUserState state = co_await self.repository()->fetchShowUserState(showID, std::move(distinct), locale, forced);
        const std::optional<UUID> after = self.activeUserIDSnapshot();
        if (before && before == after) {
            state = co_await self.reconcileQueuedShowProgress(std::move(state), *before, std::nullopt);
        }
        // Markers come after queued progress, so they are judged against the state that
        // reconciliation produced. This step also runs when no user was signed in or the user
        // changed, and looks up the active user's markers itself.
        co_return co_await self.reconcilePendingShowResumeMarker(std::move(state));
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowForReader(failure);
}

Task<SharedHomeBootstrapResponse> readCachedHome(PlaybackUseCase self, PlaybackUseCase::Locale locale)
{
    // Nothing is sent or removed here: the snapshot just gets the pending markers laid over it.
    // Failures reach the caller as they were thrown, without the conversion the other reads apply.
    SharedHomeBootstrapResponse snapshot = co_await self.repository()->cachedHomeSnapshot(std::move(locale));
    co_return self.overlayPendingShowResumeMarkers(std::move(snapshot));
}

Task<HomeBootstrapResponse> readHome(PlaybackUseCase self, std::set<HomeBootstrapSectionID> sections,
                                     PlaybackUseCase::Locale locale, std::int64_t limit, bool forced)
{
    std::exception_ptr failure;
    try {
        // Must finish before the fetch, because its result decides how home is fetched. A title
        // that fails inside is logged and skipped, so home still loads, while a cancellation ends
        // this read as well.
        const Reconciliation reconciliation = co_await self.reconcileProgressOutboxBeforeHome(locale);
        // An update that left the outbox can mean the server's home has changed, so a cached copy
        // will not do: with `forced` false and one resolved update, the fetch is still forced.
        HomeBootstrapResponse response = co_await self.repository()->fetchHomeSections(
            std::move(sections), locale, limit, forced || reconciliation.didResolveUpdate);
        response = co_await self.reconcilePendingShowResumeMarkers(std::move(response));
        // Local progress goes on last, over the response whose markers are already settled.
        co_return PlaybackUseCase::overlaySafeLocalProgress(reconciliation.safeLocalUpdates, std::move(response));
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowForReader(failure);
}

} // namespace playbackhome
} // namespace

// A plain function that hands on the coroutine's task. Passing `*this` copies the use case into
// that task, so the task does not depend on this object staying alive. The other members below
// work the same way.
Task<PlaybackUseCase::HomeProgressOutboxReconciliation> PlaybackUseCase::reconcileProgressOutboxBeforeHome(
    Locale locale) const
{
    return playbackhome::reconcileBeforeHome(*this, std::move(locale));
}

Task<MovieUserState> PlaybackUseCase::fetchMovieUserState(UUID movieID, Locale locale, bool forceRevalidation) const
{
    return playbackhome::readMovieState(*this, movieID, std::move(locale), forceRevalidation);
}

Task<ShowUserState> PlaybackUseCase::fetchShowUserState(UUID showID, std::vector<UUID> episodeIDs, Locale locale,
                                                        bool forceRevalidation) const
{
    return playbackhome::readShowState(*this, showID, std::move(episodeIDs), std::move(locale), forceRevalidation);
}

Task<SharedHomeBootstrapResponse> PlaybackUseCase::cachedHomeSnapshot(Locale locale) const
{
    return playbackhome::readCachedHome(*this, std::move(locale));
}

Task<HomeBootstrapResponse> PlaybackUseCase::fetchHomeSections(std::set<HomeBootstrapSectionID> sections,
                                                               Locale locale, std::int64_t limit,
                                                               bool forceRevalidation) const
{
    return playbackhome::readHome(*this, std::move(sections), std::move(locale), limit, forceRevalidation);
}

} // namespace Vantrel
