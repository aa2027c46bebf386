/*
 * Runs a muted or audible trailer preview through one driver, from choosing a source to letting go
 * of it. Activation resumes a source that is still fresh or starts a preparation, which tries the
 * server's stream first and the provider second, then hands the result to the driver. Each
 * preparation gets a new generation, and asynchronous results count only while their generation,
 * owner and activity still hold. A hold pauses and cancels pending work but keeps the source; a
 * stop retires everything. Coroutines and callbacks hold the model weakly, so they never keep it
 * alive.
 */
#include "client/trailers/MacTrailerPreviewModel.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "client/defaults/TrailerPreviewMutePreference.h"
#include "client/playback/MacPlaybackPreparation.h"
#include "client/playback/MacPlaybackSourcePolicy.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"
#include "client/session/StreamingAuthorizationURLProtocol.h"
#include "client/trailers/TrailerPlaybackSelectionMemoryCache.h"
#include "client/trailers/TrailerPlaybackSelectionService.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/uuid/random_generator.hpp>

#include <cstdlib>
#include <cstring>

namespace Vantrel {

using Architecture::Task;
using namespace std::chrono_literals;

namespace {

// The generator is kept per thread because one generator must not be used by several threads at
// once.
boost::uuids::uuid freshGeneration()
{
    static thread_local boost::uuids::random_generator generate;
    return generate();
}

// The unreachable `co_return` makes this a coroutine, so the issue is thrown into the task and not
// out of the plain call.
Task<MacTrailerPreviewModel::Prepared> refuseProviderPreparation(std::string)
{
    throw MacPlaybackIssue::providerUnavailable();
    co_return nullptr;
}

bool snapshotTestingFromEnvironment()
{
    const char* value = std::getenv("ARCHITECTURE_SNAPSHOT_TESTING");
    return value && std::strcmp(value, "1") == 0;
}

// Two absent videos are the same target, one absent video is a different one, and two present ones
// are compared by playback identity alone.
bool sameTarget(const std::optional<VideoItem>& lhs, const std::optional<VideoItem>& rhs)
{
    if (!lhs || !rhs) {
        return !lhs && !rhs;
    }
    return TrailerPlaybackSelectionService::playbackIdentity(*lhs) == TrailerPlaybackSelectionService::playbackIdentity(*rhs);
}

// Emptying the handle matters as much as cancelling: setActive reads a held `loading_` or
// `recovery_` as work still under way.
void clear(std::optional<Architecture::TaskHandle<void>>& task)
{
    if (task) {
        task->cancel();
        task.reset();
    }
}

} // namespace

// What one preparation needs, copied when it starts. The coroutines read this and not the model,
// which may be reconfigured or destroyed while they wait; the copied functions also keep their
// captures alive across suspensions.
struct MacTrailerPreviewModel::Start {
    UUID generation;
    UUID owner;
    VideoItem video;
    bool forceProvider;
    std::optional<MacPlaybackIssue> restriction;
    APIConfiguration configuration;
    Collaborators collaborators; // the functions only are used
};

std::shared_ptr<MacTrailerPreviewModel> MacTrailerPreviewModel::make(Collaborators collaborators)
{
    std::shared_ptr<MacTrailerPreviewModel> model(new MacTrailerPreviewModel(std::move(collaborators)));
    // The subscription belongs to the model, so a strong pointer in its callback would keep the
    // model alive for good. The callback sets only the model's own value and does not write the
    // preference back.
    std::weak_ptr<MacTrailerPreviewModel> weak = model;
    // Every preview follows a choice made in any of them.
    model->muteSubscription_ = model->collaborators_.mute->isMuted().observe([weak](bool muted) {
        if (const auto self = weak.lock()) {
            self->isMuted.set(muted);
            self->applyMute();
        }
    });
    return model;
}

MacTrailerPreviewModel::AuthorizeGrant MacTrailerPreviewModel::grantAuthorization(
    std::function<Task<std::optional<UserSession>>()> currentSession)
{
    return [currentSession = std::move(currentSession)](const TrailerPlaybackMetadata& trailer, const APIConfiguration& configuration,
                                                        UUID owner) -> Task<std::vector<StreamingAuthorizationContext>> {
        // The prefix and base URL are derived before the first suspension, so nothing after it
        // reads the reference parameters.
        const std::string prefix = MacPlaybackPreparation::trailerStreamPathPrefix(trailer);
        const VantrelNetwork::URL base = configuration.baseURL();
        const std::optional<UserSession> session = co_await currentSession();
        // The account may have changed while the session was fetched, and a token of another user
        // must not authorize this owner's stream. Ending as a cancellation also keeps
        // runPreparation from turning to the provider.
        if (!session || session->user().id() != owner) {
            throw Architecture::CancellationError();
        }
        co_return StreamingAuthorizationURLProtocol::configure(session->accessToken().token(), base, {prefix});
    };
}

// Fills in the optional functions so that later code can call them without a test.
// `authorizeGrant` gets no default and is tested where it is used; `mute` must be present, since
// it is read here. An explicit snapshot setting wins over the environment.
MacTrailerPreviewModel::MacTrailerPreviewModel(Collaborators collaborators)
    : displayGeneration(freshGeneration()), collaborators_(std::move(collaborators)),
      snapshotTesting_(collaborators_.snapshotTesting.value_or(snapshotTestingFromEnvironment())),
      configuration_(APIConfiguration::production()), generation_(displayGeneration.get())
{
    if (!collaborators_.now) {
        collaborators_.now = [] { return std::chrono::system_clock::now(); };
    }
    if (!collaborators_.prepareProvider) {
        collaborators_.prepareProvider = refuseProviderPreparation;
    }
    if (!collaborators_.wait) {
        collaborators_.wait = [](Duration duration) { return Architecture::sleepFor(duration); };
    }
    if (!collaborators_.forgetSelections) {
        collaborators_.forgetSelections = [](const std::string& key) {
            TrailerPlaybackSelectionService::selectionCache().forgetSelections(key);
        };
    }
    isMuted.set(collaborators_.mute->isMuted().get());
}

MacTrailerPreviewModel::~MacTrailerPreviewModel()
{
    // Releasing the model cancels the work it scheduled (a pending retry, renewal, loop or
    // first-frame wait would otherwise sleep on until its time came), and its source and player
    // go with it.
    clearTasks();
    // No new generation is needed as in retirePlayback: weak pointers to the model have already
    // expired, so a late callback finds nothing to change.
    if (driver_) {
        driver_->setEventHandler({});
        driver_->stop();
    }
    if (source_) {
        source_->retire();
    }
}

// A true result also guarantees that `playback` is present, which serverSource relies on when it
// dereferences it.
bool MacTrailerPreviewModel::isServerHosted(const VideoItem& video)
{
    return video.playback && boost::algorithm::to_lower_copy(video.playback->kind) == "hls";
}

void MacTrailerPreviewModel::configure(std::optional<VideoItem> video, APIConfiguration configuration, bool active)
{
    const bool unchanged = sameTarget(video_, video) && configuration_.baseURL() == configuration.baseURL() &&
                           owner_ == collaborators_.activeOwner();
    // An unchanged target keeps its source, and the new arguments are dropped. Otherwise stop runs
    // before the new video is stored; it also clears the active flag, so setActive below sees a
    // fresh activation and resets the recovery state.
    if (!unchanged) {
        stop();
        video_ = std::move(video);
        configuration_ = std::move(configuration);
    }
    setActive(active);
}

void MacTrailerPreviewModel::setActive(bool active)
{
    const bool wasActive = isActive_;
    isActive_ = active && !snapshotTesting_;
    if (!isActive_) {
        // A hold keeps the source, the driver and the player, so a later activation can resume.
        clearTasks();
        if (driver_) {
            driver_->pause();
        }
        return;
    }
    // Only a change from inactive to active renews the recovery allowance. Repeated active calls
    // leave it alone, so an exhausted preview does not start over on each one.
    if (!wasActive) {
        recoveryAttempt_ = 0;
        recoveryExhausted_ = false;
    }
    const std::optional<UUID> user = collaborators_.activeOwner();
    if (!video_ || !user || loading_ || recovery_ || recoveryExhausted_) {
        return;
    }
    const Date now = collaborators_.now();
    // A provider source carries no expiry to go by here, so its age decides: prepared at 0 s, it
    // is resumed at 179 s and prepared anew at 180 s.
    const bool providerSourceIsFresh = providerPreparedAt_ && now < *providerPreparedAt_ + 180s;
    if (owner_ == user && source_ && driver_) {
        const auto& session = source_->session();
        // A server session must outlast the next 5 seconds; one that ends exactly 5 seconds from
        // now is replaced.
        if ((session && session->expiresAt > now + 5s) || (!session && providerSourceIsFresh)) {
            driver_->play(1.0);
            scheduleRenewal();
            // The hold cancelled the earlier watchdog, so the wait for a first frame has to be
            // started again if none has been shown.
            if (!isReadyToDisplay.get()) {
                scheduleFirstFrameWatchdog(generation_);
            }
            return;
        }
    }
    prepare(*video_, *user, false);
}

// The video and configuration stay, so a later activation can prepare the same trailer again.
void MacTrailerPreviewModel::stop()
{
    retirePlayback();
    isActive_ = false;
    owner_.reset();
    recoveryAttempt_ = 0;
    recoveryExhausted_ = false;
    providerRestriction_.reset();
}

void MacTrailerPreviewModel::setMuted(bool muted)
{
    isMuted.set(muted);
    collaborators_.mute->set(muted);
    applyMute();
}

void MacTrailerPreviewModel::applyMute()
{
    // Before a player is published there is nothing to set; apply passes the current value on when
    // it publishes one.
    if (player.get()) {
        player.get()->driver->setMuted(isMuted.get());
    }
}

void MacTrailerPreviewModel::displayBecameReady(const MacTrailerPreviewPlayer& shown, const UUID& generation)
{
    // A late report about an earlier player, generation or account must not mark the present one
    // as ready, nor stop its watchdog.
    if (!player.get() || !(*player.get() == shown) || generation != generation_ || owner_ != collaborators_.activeOwner()) {
        return;
    }
    isReadyToDisplay.set(true);
    recoveryAttempt_ = 0;
    clear(firstFrameWatchdog_);
}

void MacTrailerPreviewModel::prepare(const VideoItem& video, const UUID& owner, bool forceProvider)
{
    clear(loading_);
    clear(renewal_);
    clear(firstFrameWatchdog_);
    clear(loopTask_);
    // Changed before the task is spawned, so results and events of earlier preparations no longer
    // match. The old source and driver stay in place until apply replaces them.
    generation_ = freshGeneration();
    owner_ = owner;
    auto start = std::make_shared<Start>(
        Start{generation_, owner, video, forceProvider, providerRestriction_, configuration_, collaborators_});
    loading_ = Architecture::detail::spawnWith(runPreparation(weak_from_this(), std::move(start)), &Architecture::mainExecutor(),
                                               Architecture::detail::inheritedLocals(), Architecture::TaskPriority::utility);
}

// The generation alone is not enough: a hold leaves it unchanged, and the account can change
// without a new preparation.
bool MacTrailerPreviewModel::stillCurrent(const UUID& generation, const std::optional<UUID>& owner) const
{
    return generation_ == generation && collaborators_.activeOwner() == owner && isActive_ &&
           !Architecture::isCurrentTaskCancelled();
}

Task<void> MacTrailerPreviewModel::runPreparation(std::weak_ptr<MacTrailerPreviewModel> weak, std::shared_ptr<Start> start)
{
    const Collaborators& use = start->collaborators;
    Prepared prepared;
    bool fromProvider = false;
    bool terminal = false;
    // Failures are carried out of the handlers in this variable because a coroutine cannot await
    // inside a `catch` block.
    std::exception_ptr failure;
    const bool cancelledAtStart = Architecture::isCurrentTaskCancelled();
    if (cancelledAtStart) {
        // Nothing was asked for; the end below only lets go of the handle.
    } else if (!start->forceProvider && isServerHosted(start->video)) {
        try {
            prepared = co_await serverSource(start);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            terminal = MacPlaybackIssue::classify(failure).kind() == MacPlaybackIssue::Kind::authenticationRequired;
            // Clearing the failure is what opens the provider attempt below. It stays set, and
            // goes to recover, when sign-in is required, the work was cancelled, the owner changed
            // or a provider restriction is in force.
            if (!terminal && !Architecture::isCancellation(failure) && use.activeOwner() == start->owner &&
                !Architecture::isCurrentTaskCancelled() && !start->restriction) {
                failure = nullptr;
            }
        }
    }
    if (!cancelledAtStart && !prepared && !failure) {
        try {
            prepared = co_await providerSource(start->video, use.prepareProvider);
            fromProvider = true;
        } catch (...) {
            failure = std::current_exception();
            terminal = false;
        }
    }

    // Locked only after the last suspension, so the model can be destroyed while a source is being
    // prepared.
    const std::shared_ptr<MacTrailerPreviewModel> model = weak.lock();
    if (prepared) {
        if (model && model->stillCurrent(start->generation, start->owner)) {
            model->apply(std::move(prepared), fromProvider, start->generation);
        } else {
            // Nobody else will take this source, so it is retired here, which withdraws any
            // authorization it holds.
            prepared->retire();
        }
    } else if (failure && model && model->stillCurrent(start->generation, start->owner)) {
        model->recover(MacPlaybackIssue::classify(failure), terminal);
    }
    // A newer preparation has put its own task in `loading_`, and an older one that ends late must
    // not drop that handle.
    if (model && model->generation_ == start->generation) {
        model->loading_.reset();
    }
}

Task<MacTrailerPreviewModel::Prepared> MacTrailerPreviewModel::serverSource(std::shared_ptr<Start> start)
{
    const Collaborators& use = start->collaborators;
    const TrailerPlaybackMetadata& metadata = *start->video.playback;
    const TrailerStreamSession session = co_await use.issueSession(metadata);
    Architecture::checkCancellation();
    VantrelNetwork::URL url = MacPlaybackSourcePolicy::normalizedGrantURL(session.playbackURL, start->configuration);
    // Checked before authorizeGrant, so a grant about to end never gets an authorization. The
    // margin is the one setActive asks for, otherwise a new source could be too old to resume at
    // once.
    if (!(session.expiresAt > use.now() + 5s)) {
        throw MacPlaybackIssue::invalidSource();
    }
    MacPreparedPlayback::Parameters parameters{url};
    parameters.isLocal = false;
    parameters.allowsExternalPlayback = false;
    parameters.hasAudioTrack = !metadata.audioTracks.empty();
    parameters.session =
        PlaybackSessionLifetimePolicy::issuedState(url, session.expiresAt, session.renewAfter, std::nullopt);
    if (use.authorizeGrant) {
        // The proxy is the only way the token reaches the player; the contexts go straight into
        // the prepared playback, whose retirement withdraws them.
        parameters.authorizationContexts = co_await use.authorizeGrant(metadata, start->configuration, start->owner);
    }
    co_return MacPreparedPlayback::make(std::move(parameters));
}

// `prepare` is taken by value so that the coroutine owns it while suspended; `video` is a
// reference that the caller must keep alive, as runPreparation does through its Start. A different
// site or a blank key is an invalid source.
Task<MacTrailerPreviewModel::Prepared> MacTrailerPreviewModel::providerSource(
    const VideoItem& video, std::function<Task<Prepared>(std::string)> prepare)
{
    if (video.site && boost::algorithm::to_lower_copy(*video.site) == "youtube") {
        if (std::optional<std::string> key = TrailerPlaybackSelectionService::nonEmptyTrimmed(video.key)) {
            co_return co_await prepare(std::move(*key));
        }
    }
    throw MacPlaybackIssue::invalidSource();
}

void MacTrailerPreviewModel::apply(Prepared prepared, bool fromProvider, const UUID& generation)
{
    usedProvider_ = fromProvider;
    providerPreparedAt_ = fromProvider ? std::optional(collaborators_.now()) : std::nullopt;
    // The old source is kept until the driver has loaded the new one, so it is not withdrawn while
    // the driver still plays from it.
    const Prepared old = std::exchange(source_, std::move(prepared));
    hasAudioTrack.set(source_->hasAudioTrack());
    if (!driver_) {
        driver_ = collaborators_.makeDriver();
    }
    isReadyToDisplay.set(false);
    std::weak_ptr<MacTrailerPreviewModel> weak = weak_from_this();
    // The handler carries its generation so that receive can tell which load an event belongs to.
    // It holds the model weakly because the model owns the driver, which keeps the handler.
    driver_->setEventHandler([weak, generation](const MacPlaybackDriverEvent& event) {
        if (const auto self = weak.lock()) {
            self->receive(event, generation);
        }
    });
    // A driver may report a failure from inside `load` (one that cannot make its player), and
    // the model's answer (a fail-over or a retry) may let go of the driver and the source: both
    // are held for the call, and nothing of this load is published once the generation moved on.
    const std::shared_ptr<MacPlaybackDriving> driver = driver_;
    const Prepared loaded = source_;
    driver->load(*loaded, false);
    if (old) {
        old->retire();
    }
    // Tested after the old source is retired, so leaving early does not skip that.
    if (generation_ != generation) {
        return;
    }
    // One driver serves successive loads, so the rising number tells its players apart: loads 4
    // and 5 differ though the driver is the same.
    player.set(MacTrailerPreviewPlayer{driver_, ++loads_});
    driver_->setMuted(isMuted.get());
    displayGeneration.set(generation);
    scheduleFirstFrameWatchdog(generation);
}

// Cancels scheduled work only. Source, driver and generation remain, which is what lets a hold be
// resumed.
void MacTrailerPreviewModel::clearTasks()
{
    clear(firstFrameWatchdog_);
    clear(loading_);
    clear(renewal_);
    clear(loopTask_);
    clear(recovery_);
}

// The generation changes first, so anything that arrives during the teardown is already out of
// date. The handler is emptied before the driver stops, to keep events of the stop itself away,
// and the source is retired only once the driver no longer plays it.
void MacTrailerPreviewModel::retirePlayback()
{
    generation_ = freshGeneration();
    clearTasks();
    if (driver_) {
        driver_->setEventHandler({});
        driver_->stop();
        driver_.reset();
    }
    if (source_) {
        source_->retire();
        source_.reset();
    }
    player.set(std::nullopt);
    isReadyToDisplay.set(false);
    hasAudioTrack.set(false);
    usedProvider_ = false;
    providerPreparedAt_.reset();
}

} // namespace Vantrel
