/*
 * Brings a live slot to the point where it can be played. `prepareSlot` takes a lease, polls the
 * slot until it shows the wanted channel and plays, and then hands the lease's release to the
 * prepared playback. `membershipOperations` gives the lease store the requests that keep the
 * membership alive. These requests and the polling go through one helper that binds them to the
 * owner. Clock and pause come from the context's dependencies.
 */
#include "architecture/runtime/Cancellation.h"
#include "client/domain/entities/StreamPath.h"
#include "client/data/remote/LiveTVSlotRequests.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/playback/MacPlaybackOwnedRequest.h"
#include "client/playback/MacPlaybackPreparationContext.h"
#include "client/playback/MacPreparedPlayback.h"

namespace Vantrel::MacPlaybackPreparationLive {

using Architecture::Task;
using VantrelNetwork::JSONDecoder;
using VantrelNetwork::NetworkClient;
using namespace LiveTVSlotRequests;

namespace {

constexpr std::chrono::seconds liveSlotReadyDeadline{30};

// Everything is taken by value so that the coroutine owns it while the request is in flight.
template <class Request>
Task<LiveTVSlot> sendOwnedSlotRequest(std::shared_ptr<NetworkClient> client, JSONDecoder decoder, Request request,
                                      boost::uuids::uuid owner)
{
    co_return co_await client->send<LiveTVSlot>(MacPlaybackOwnedRequest<Request>(std::move(request), owner), decoder);
}

Task<void> joinLiveSlot(std::shared_ptr<NetworkClient> client, JSONDecoder decoder, std::int64_t slot,
                        boost::uuids::uuid owner)
{
    // The returned slot is ignored; a join counts as done when the request does not throw.
    co_await sendOwnedSlotRequest(client, decoder, JoinSlotRequest(slot), owner);
}

/// The heartbeat; a membership the server dropped (refused as stale, or an answer that no longer
/// counts this user among the viewers) asks the lease store for a join.
Task<MacLivePlaybackLeaseStore::HeartbeatOutcome> heartbeatLiveSlot(std::shared_ptr<NetworkClient> client,
                                                                    JSONDecoder decoder, std::int64_t slot,
                                                                    boost::uuids::uuid owner)
{
    using Outcome = MacLivePlaybackLeaseStore::HeartbeatOutcome;
    std::exception_ptr failure;
    try {
        const LiveTVSlot answer = co_await sendOwnedSlotRequest(client, decoder, HeartbeatSlotRequest(slot), owner);
        // An accepted heartbeat can still mean a loss, so the viewer flag in the answer decides.
        co_return answer.currentUserIsViewer ? Outcome::renewed : Outcome::membershipLost;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a stale membership turns into an outcome. Other failures are rethrown to the lease
    // store.
    if (isStaleMembership(failure)) {
        co_return Outcome::membershipLost;
    }
    std::rethrow_exception(failure);
}

Task<void> leaveLiveSlot(std::shared_ptr<NetworkClient> client, JSONDecoder decoder, std::int64_t slot,
                         boost::uuids::uuid owner)
{
    co_await sendOwnedSlotRequest(client, decoder, LeaveSlotRequest(slot), owner);
}

/// Reads the slot until it plays the wanted channel (or any, when none is wanted).
Task<void> awaitPlayingSlot(std::shared_ptr<MacPlaybackPreparation::Context> context,
                            MacPlaybackRequest::Media::LiveTV media, boost::uuids::uuid owner)
{
    const auto& dependencies = context->dependencies;
    // Set once, so a channel switch does not extend it: a start at 100 s gives a limit of 130 s
    // for both phases. It is tested only after a read that shows the slot not ready, so a late
    // answer that says playing is still accepted.
    const auto deadline = dependencies.continuousNow() + liveSlotReadyDeadline;
    bool switchSent = false;
    // Suppose channel B is wanted, the slot plays A and nobody controls it. The first pass sends
    // the switch, later passes wait while A is still shown or B is starting, and the pass that
    // reads B as playing returns.
    while (true) {
        const LiveTVSlot slot = co_await sendOwnedSlotRequest(dependencies.client, context->decoder,
                                                              GetSlotRequest(media.slotNumber), owner);
        context->requireCurrent(owner);
        // With no wanted channel any slot content will do. A slot without a current channel never
        // matches a wanted one.
        const bool showsWantedChannel =
            !media.channelID || (slot.currentChannel && slot.currentChannel->id == *media.channelID);
        if (!showsWantedChannel) {
            // After the one switch request the old channel may still be reported for a while, so a
            // mismatch now means waiting, and only a failed slot or the deadline ends it.
            if (switchSent) {
                if (slot.state == LiveTVSlotState::failed) {
                    throw MacPlaybackIssue::liveUnavailable(slot.playbackRetryAdvice);
                }
                if (dependencies.continuousNow() >= deadline) {
                    throw MacPlaybackIssue::timedOut();
                }
                co_await dependencies.waitForSlot();
                context->requireCurrent(owner);
                continue;
            }
            // The controller may switch, and so may a viewer while the slot has no controller. For
            // anyone else the wrong channel is final.
            if (slot.currentUserIsController || (slot.currentUserIsViewer && !slot.hasController)) {
                co_await sendOwnedSlotRequest(dependencies.client, context->decoder,
                                              SwitchSlotChannelRequest(media.slotNumber,
                                                                       LiveTVSwitchChannelRequest{*media.channelID}),
                                              owner);
                // Keeps the switch from being sent again on later passes. The next read follows
                // without a pause.
                switchSent = true;
                continue;
            }
            throw MacPlaybackIssue::unavailable();
        }
        // Reached only when the channel is right. Idle and failed end the wait at once, whereas
        // starting and switching are polled again until the deadline.
        switch (slot.state) {
        case LiveTVSlotState::idle:
        case LiveTVSlotState::failed:
            throw MacPlaybackIssue::liveUnavailable(slot.playbackRetryAdvice);
        case LiveTVSlotState::playing:
            co_return;
        case LiveTVSlotState::starting:
        case LiveTVSlotState::switching:
            if (dependencies.continuousNow() >= deadline) {
                throw MacPlaybackIssue::timedOut();
            }
            co_await dependencies.waitForSlot();
            context->requireCurrent(owner);
            // Leaves the switch statement only; the loop goes on with the next read.
            break;
        }
    }
}

} // namespace

MacLivePlaybackLeaseStore::Operations membershipOperations(std::shared_ptr<NetworkClient> client, JSONDecoder decoder)
{
    MacLivePlaybackLeaseStore::Operations operations;
    // The callbacks hold the client and decoder themselves, so they do not depend on the caller's
    // variables. `activeOwner` and `sleep` are left for the caller to set.
    operations.join = [client, decoder](std::int64_t slot, boost::uuids::uuid owner) {
        return joinLiveSlot(client, decoder, slot, owner);
    };
    operations.heartbeat = [client, decoder](std::int64_t slot, boost::uuids::uuid owner) {
        return heartbeatLiveSlot(client, decoder, slot, owner);
    };
    operations.leave = [client, decoder](std::int64_t slot, boost::uuids::uuid owner) {
        return leaveLiveSlot(client, decoder, slot, owner);
    };
    return operations;
}

Task<MacPlaybackPreparation::Prepared> prepareSlot(std::shared_ptr<MacPlaybackPreparation::Context> context,
                                                   MacPlaybackRequest::Media::LiveTV media, boost::uuids::uuid owner)
{
    // Slot numbers start at 1, so zero or a negative number fails before a lease is taken.
    if (media.slotNumber < 1) {
        throw MacPlaybackIssue::invalidSource();
    }
    // A membership lost while the slot plays (or is still being prepared) reaches the player
    // through the prepared playback.
    const auto loss = std::make_shared<MacPlaybackSourceLoss>();
    // The callback shares ownership of `loss`, so it stays valid if the store calls it after this
    // coroutine has ended.
    const MacLivePlaybackLeaseStore::Release release = co_await context->leases->acquire(
        media.slotNumber, owner, [loss](std::exception_ptr error) { loss->report(std::move(error)); });
    std::exception_ptr failure;
    try {
        // The lease is held from here on, so this check sits inside the try as well; a throw
        // outside it would skip the release below.
        context->requireCurrent(owner);
        co_await awaitPlayingSlot(context, media, owner);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        release();
        std::rethrow_exception(failure);
    }
    // The slot's stream below the base URL, its path kept; played without a stream
    // authorization.
    MacPreparedPlayback::Parameters parameters{
        StreamPath::url(context->dependencies.configuration.baseURL(),
                        "api/live-tv/slots/" + std::to_string(media.slotNumber) + "/stream", {})};
    parameters.allowsExternalPlayback = true;
    // On success the release is not called here. It passes to the prepared playback, and the lease
    // lasts beyond this call.
    parameters.retirement = release;
    parameters.loss = loss;
    co_return MacPreparedPlayback::make(std::move(parameters));
}

} // namespace Vantrel::MacPlaybackPreparationLive
