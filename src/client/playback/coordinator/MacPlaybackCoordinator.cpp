/*
 * Runs one playback session at a time, from a request to its completion, failure or replacement.
 * begin retires the previous session and spawns a preparation; preparedArrived loads the source
 * into a driver, whose Ready event leads through the resume seek to playback. Failures gather in
 * fail, which starts a provider fallback, plans a live retry or lets the player go. Work that
 * finishes later holds the coordinator weakly and is matched against a session or recovery number,
 * so late answers are dropped. The tasks are spawned on the main executor and share the members
 * without locks.
 */
#include "client/playback/coordinator/MacPlaybackCoordinator.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Executor.h"
#include "client/domain/entities/livetv/LiveTVPlaybackRetryAdvice.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/PlaybackSession.h"

#include <boost/uuid/random_generator.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vantrel {

namespace {

/// The issue a failed preparation shows; the preparation gives up with a cancellation when the
/// account changed under it.
MacPlaybackIssue preparationIssue(const std::exception_ptr& error)
{
    // The cancellation test has to come before the classification. The authentication issue it
    // gives is one that canRetry refuses and that fail keeps away from the provider fallback.
    return Architecture::isCancellation(error) ? MacPlaybackIssue::authenticationRequired() : MacPlaybackIssue::classify(error);
}

using Kind = MacPlaybackCoordinator::State::Kind;
using Event = MacPlaybackDriverEvent;

// Shared by the stall watchdog and the live detector, so both judge a frozen picture after the
// same time. armStallWatchdog converts it to whole seconds, so a fraction would be cut off there.
constexpr double stallWatchdogSeconds = 12;

bool isFiniteTime(double seconds) { return std::isfinite(seconds); }

/// Cancels each task that is running and forgets its handle.
void cancelAndClear(std::initializer_list<std::optional<Architecture::TaskHandle<void>>*> tasks)
{
    // The handle is emptied as well as cancelled because callers read a filled handle as a watch
    // that is still running; scheduleStallRecovery refuses to start a second one while it is
    // filled.
    for (auto* task : tasks) {
        if (*task) {
            (*task)->cancel();
            task->reset();
        }
    }
}

Architecture::Task<void> sleepThenRun(std::shared_ptr<Architecture::Clock> clock, std::chrono::nanoseconds delay,
                                      std::function<void()> body)
{
    co_await clock->sleep(delay); // cancelled: throws and ends the task
    // Cancellation may also arrive after the sleep has ended but before the task goes on; without
    // this test the body of a withdrawn timer would still run.
    if (!Architecture::isCurrentTaskCancelled()) {
        body();
    }
}

/// Runs a preparation (of a session, or of another video-site quality) and hands its answer or
/// its error on.
Architecture::Task<void> runPreparation(std::function<Architecture::Task<std::shared_ptr<MacPreparedPlayback>>()> start,
                                        std::function<void(std::shared_ptr<MacPreparedPlayback>)> arrived,
                                        std::function<void(std::exception_ptr)> failed)
{
    // A task cancelled before its first step calls neither callback, so whoever cancels it must
    // settle the state on their own.
    if (Architecture::isCurrentTaskCancelled()) {
        co_return;
    }
    std::shared_ptr<MacPreparedPlayback> prepared;
    std::exception_ptr error;
    try {
        prepared = co_await start();
    } catch (...) {
        error = std::current_exception();
    }
    // The callbacks run outside the try block, so an exception thrown while the source is being
    // taken over is not mistaken for a failed preparation.
    if (prepared) {
        arrived(std::move(prepared));
    } else {
        failed(error);
    }
}

Architecture::Task<void> runDriverSeek(std::shared_ptr<MacPlaybackDriving> driver, double target, int attempts,
                                       std::function<bool()> stillWanted, std::function<void(bool)> finished)
{
    bool landed = false;
    // Stops at the first attempt that lands. With two attempts, a miss followed by a hit reports
    // true once; two misses report false once.
    for (int attempt = 0; attempt < attempts && !landed; ++attempt) {
        if (!stillWanted()) {
            co_return;
        }
        landed = co_await driver->seek(target);
    }
    // An unwanted seek ends without a report. Code that cancels a seek therefore has to clear
    // isSeeking_ itself or start another seek that will, since the callback that normally clears
    // it does not run.
    if (stillWanted()) {
        finished(landed);
    }
}

/// Prepares the same request again for a fresh grant: a second try five seconds after a failure
/// that may pass, none after a refusal or for content that is gone.
Architecture::Task<void> runRenewal(std::shared_ptr<Architecture::Clock> clock, std::chrono::nanoseconds delay,
                                    MacPlaybackCoordinatorServices services, MacPlaybackRequest request,
                                    boost::uuids::uuid owner, std::function<bool()> stillWanted,
                                    std::function<void()> started,
                                    std::function<void(std::shared_ptr<MacPreparedPlayback>)> renewed,
                                    std::function<void(MacPlaybackIssue)> failed)
{
    co_await clock->sleep(delay);
    // Asked again after each wait, because the session may have ended or the account changed while
    // the task slept.
    if (!stillWanted()) {
        co_return;
    }
    started();
    for (int attempt = 0;; ++attempt) {
        std::shared_ptr<MacPreparedPlayback> prepared;
        std::exception_ptr error;
        try {
            prepared = co_await services.prepare(request, owner);
        } catch (...) {
            error = std::current_exception();
        }
        if (prepared) {
            if (stillWanted()) {
                renewed(std::move(prepared));
            } else {
                // The source arrived for a session that has moved on. Nobody else will take it
                // over, so it is retired here.
                prepared->retire();
            }
            co_return;
        }
        // A cancellation or a session that is gone ends the renewal in silence; reporting it would
        // fail whatever is playing now.
        if (Architecture::isCancellation(error) || !stillWanted()) {
            co_return;
        }
        const MacPlaybackIssue issue = MacPlaybackIssue::classify(error);
        // Asking again would not change a refusal or missing content, so these two kinds skip the
        // second try. With another kind, attempt 0 waits five seconds and attempt 1 reports its
        // failure.
        const bool final = issue.kind() == MacPlaybackIssue::Kind::authenticationRequired ||
                           issue.kind() == MacPlaybackIssue::Kind::unavailable;
        if (final || attempt > 0) {
            failed(issue);
            co_return;
        }
        co_await clock->sleep(std::chrono::seconds(5));
        if (!stillWanted()) {
            co_return;
        }
    }
}

Architecture::Task<void> runLiveRecovery(std::function<Architecture::Task<void>(std::chrono::nanoseconds)> wait,
                                         std::chrono::nanoseconds delay, std::function<void()> body)
{
    co_await wait(delay);
    // The wait is supplied by the configuration and may return normally although the task was
    // cancelled, so cancellation is tested before the retry runs.
    if (!Architecture::isCurrentTaskCancelled()) {
        body();
    }
}

} // namespace

std::shared_ptr<MacPlaybackCoordinator> MacPlaybackCoordinator::make(Configuration configuration)
{
    // The sleep observer's callbacks need a weak pointer, which exists once a shared pointer owns
    // the object. That is why they are registered here and not in the constructor.
    std::shared_ptr<MacPlaybackCoordinator> coordinator(new MacPlaybackCoordinator(std::move(configuration)));
    const Configuration& made = coordinator->configuration_;
    // Sleep is observed when the coordinator presents its own window and the configuration offers
    // an observer; otherwise sleepObserver_ stays empty, and the places that use it test for that.
    if (made.automaticallyPresentsWindow && made.observeSystemSleep) {
        const std::weak_ptr<MacPlaybackCoordinator> weak = coordinator;
        coordinator->sleepObserver_ = made.observeSystemSleep(
            [weak] {
                if (const auto self = weak.lock()) {
                    self->prepareForSystemSleep();
                }
            },
            [weak] {
                if (const auto self = weak.lock()) {
                    self->resumeAfterSystemWake();
                }
            });
    }
    return coordinator;
}

MacPlaybackCoordinator::MacPlaybackCoordinator(Configuration configuration) : configuration_(std::move(configuration))
{
    // The clock is filled in first because the default recovery wait below captures it. Both
    // defaults apply where the configuration left the member empty.
    if (!configuration_.clock) {
        configuration_.clock = std::make_shared<Architecture::SystemClock>();
    }
    if (!configuration_.waitForRecovery) {
        configuration_.waitForRecovery = [clock = configuration_.clock](Duration delay) { return clock->sleep(delay); };
    }
}

MacPlaybackCoordinator::~MacPlaybackCoordinator()
{
    // The observer is stopped before anything else is taken apart, so sleep and wake notices end
    // first.
    if (sleepObserver_) {
        sleepObserver_->stop();
    }
    // Nothing of a session outlives the coordinator: its tasks end, its source is withdrawn.
    preparation_.cancel();
    seekTask_.cancel();
    for (auto* task : {&startupWatchdog_, &stallWatchdog_, &livePlaybackWatchdog_, &liveRecoveryTask_, &renewal_}) {
        if (*task) {
            (*task)->cancel();
        }
    }
    if (driver_) {
        // The handler is removed before the stop, so events told while stopping have no receiver.
        driver_->setEventHandler(nullptr);
        driver_->stop();
    }
    if (source_) {
        source_->retire();
    }
}

// MARK: Sessions

bool MacPlaybackCoordinator::validSession() const
{
    // The stored owner is compared with the active one on each call, so a change of account makes
    // the session invalid at once, without a cancel. An absent active owner fails the comparison
    // too.
    return !isShutdown_ && sessionID_ && owner_ && configuration_.services.activeOwner() == owner_;
}

// Session numbers come from a counter that begin raises. A timer of session 4 that fires after
// begin has made session 5 compares 5 with 4 and does nothing.
bool MacPlaybackCoordinator::isCurrent(std::uint64_t session) const { return validSession() && sessionID_ == session; }

// The body runs on the main executor after the delay, unless the returned handle is cancelled
// first. Bodies passed here hold the coordinator weakly, so a pending timer does not keep it
// alive.
Architecture::TaskHandle<void> MacPlaybackCoordinator::after(Duration delay, std::function<void()> body)
{
    return Architecture::spawn(sleepThenRun(configuration_.clock, delay, std::move(body)),
                               &Architecture::mainExecutor());
}

void MacPlaybackCoordinator::emitEvent(const std::string& name) const
{
    // Without a request or an owner the event is dropped. Events about a session therefore have to
    // be told before retireCurrent, which clears the owner.
    if (request.get() && owner_ && configuration_.services.event) {
        configuration_.services.event(name, *request.get(), *owner_);
    }
}

MacPlaybackSelectionPreferences MacPlaybackCoordinator::currentSelection() const
{
    // The driver knows the choices in force, so its answer wins; the published selection serves
    // while no driver exists, for example during a preparation.
    return driver_ ? driver_->selection() : selection.get();
}

void MacPlaybackCoordinator::begin(MacPlaybackRequest next, std::optional<double> resumeSeconds,
                                   std::optional<MacPlaybackSelectionPreferences> chosen, bool autoplay)
{
    // Read before the old session is retired, since that stops the driver and clears the pending
    // quality. The cap is carried when the same media starts again and waits in
    // pendingVideoQuality_ until refreshTracks finds it among the offered qualities.
    std::optional<MacPlaybackQuality> carriedCap;
    if (request.get() && request.get()->media == next.media && driver_) {
        carriedCap = driver_->selectedVideoQuality();
    }
    // Must come before the new request is set: the closing checkpoint is written for the request
    // that is still in place.
    retireCurrent(true);
    pendingVideoQuality_ = carriedCap;
    request.set(next);
    const bool isLive = next.media.isLive();
    if (isLive) {
        // setPlaybackRate refuses live media, so a rate of 1.5 left over from a film could not be
        // put back by the user.
        playbackRate.set(1.0F);
    }
    // Without an owner no session number is assigned. The failed state is shown, validSession
    // stays false, and the session's operations do nothing.
    const auto active = configuration_.services.activeOwner();
    if (isShutdown_ || !active) {
        state.set(State::failed(MacPlaybackIssue::authenticationRequired()));
        return;
    }
    const std::uint64_t session = ++sessionCounter_;
    sessionID_ = session;
    attemptID_ = boost::uuids::random_generator()();
    statisticsExperience_.begin(attemptID_, configuration_.services.uptime());
    // The first item of the session. The swaps of a quality or a grant raise the number, so the
    // statistics can tell a reloaded item from the one before it.
    statisticsItemGeneration_ = 1;
    owner_ = active;
    intendsPlayback_ = autoplay;
    checkpoint_ = StreamPlayerRecoveryCheckpointPolicy::initialCheckpoint(next.identity(), next.resumeMinute, !isLive);
    // An explicit position replaces the one derived from the request's resume minute. The request
    // has to be set by now, because updateCheckpoint takes its identity from it.
    if (resumeSeconds) {
        updateCheckpoint(*resumeSeconds);
    }
    // Live media gets no target. Otherwise the explicit position wins over the checkpoint: a
    // restart passes 0.0, which readyToPlay treats as no seek at all, while an absent position
    // falls back to the saved minute.
    if (isLive) {
        resumeTarget_.reset();
    } else if (resumeSeconds) {
        resumeTarget_ = resumeSeconds;
    } else {
        resumeTarget_ = checkpoint_ ? std::optional<double>(checkpoint_->timeSeconds) : std::nullopt;
    }
    selection.set(chosen.value_or(MacPlaybackSelectionPreferences{}));
    state.set(State::of(Kind::preparing));
    statistics.set(MacPlaybackStatistics{});
    if (configuration_.automaticallyPresentsWindow && configuration_.window) {
        configuration_.window->present();
    }
    // retireCurrent has already withdrawn the delay because no session existed then; with the new
    // number in place it is asked for again.
    updateSleepDelay();
    emitEvent("playback_preparation_started");

    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    // The task owns copies of the services, the request and the owner, so preparing does not need
    // the coordinator to be alive; its two callbacks look for it afterwards.
    preparation_ = Architecture::spawn(
        runPreparation(
            [services = configuration_.services, next, owner = *active] { return services.prepare(next, owner); },
            [weak, session](std::shared_ptr<MacPreparedPlayback> prepared) {
                const auto self = weak.lock();
                if (!self || !self->isCurrent(session) || Architecture::isCurrentTaskCancelled()) {
                    prepared->retire(); // a late answer of an old session
                    return;
                }
                self->preparedArrived(std::move(prepared), session);
            },
            [weak, session](std::exception_ptr error) {
                const auto self = weak.lock();
                if (!self || !self->isCurrent(session) || Architecture::isCurrentTaskCancelled()) {
                    return;
                }
                self->fail(preparationIssue(error));
            }),
        &Architecture::mainExecutor());
    // Made while the source is still being prepared, and kept until that source has been loaded
    // into the driver or the session fails or is retired.
    if (configuration_.preparePlayer) {
        preparedPlayer_ = configuration_.preparePlayer();
    }
}

void MacPlaybackCoordinator::preparedArrived(std::shared_ptr<MacPreparedPlayback> prepared, std::uint64_t session)
{
    // Takes ownership of the source; releaseDriverAndSource or a swap will retire it later. The
    // caller has already checked that the session is current.
    source_ = std::move(prepared);
    providerQualities.set(source_->providerOptions());
    selectedProviderQualityID.set(source_->selectedProviderOptionID());
    isLocalPlayback.set(source_->isLocal());
    driver_ = configuration_.makeDriver();
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    // Set before the load, so an event told during loading is received. The session number lets
    // receive drop events that arrive after the session has been replaced.
    driver_->setEventHandler([weak, session](const MacPlaybackDriverEvent& event) {
        if (const auto self = weak.lock()) {
            self->receive(event, session);
        }
    });
    driver_->load(*source_, request.get()->media.isLive());
    preparedPlayer_.reset();
    driver_->apply(selection.get());
    driver_->setStatisticsVisible(showsStatistics.get());
    player.set(driver_);
    // A session begun paused is not expected to start, so no watch runs; resume starts one when
    // the user plays.
    if (intendsPlayback_) {
        scheduleStartupWatchdog(session);
    }
    if (const std::shared_ptr<MacPlaybackSourceLoss> loss = source_->loss()) {
        // The source stopped being playable (a live slot the server dropped and would not take
        // back): the player fails as it would had the preparation failed so. Listened to last: a
        // loss told before the source arrived fails the session at once, which may let go of
        // the driver and the source.
        loss->setHandler([weak, session, source = std::weak_ptr<MacPreparedPlayback>(source_)](std::exception_ptr error) {
            const auto self = weak.lock();
            // The session number stays the same when a swap replaces the source, so the source is
            // compared as well: a loss told by the replaced one must not fail the new one.
            if (!self || !self->isCurrent(session) || self->source_ != source.lock()) {
                return;
            }
            self->fail(preparationIssue(error));
        });
    }
}

void MacPlaybackCoordinator::releaseDriverAndSource()
{
    // The published player is withdrawn first, so observers have let go of the driver before it is
    // stopped. The handler is cleared before the stop for the same reason as in the destructor.
    player.set(nullptr);
    if (driver_) {
        driver_->setEventHandler(nullptr);
        driver_->stop();
        driver_.reset();
    }
    if (source_) {
        // The member is emptied before the call, so code reached from retire finds no source here
        // and cannot retire it twice.
        std::exchange(source_, nullptr)->retire();
    }
}

// Ends the session and clears what belongs to it. The request, the state, the queue, the
// checkpoint, the resume target, the recovery count and the live retry state are left to the
// caller. Keeping the recovery count is what limits recover to one automatic attempt, since
// recover itself goes through begin and so through here.
void MacPlaybackCoordinator::retireCurrent(bool saveProgress)
{
    if (saveProgress) {
        // First of all, because it needs the driver, the owner and the started flags that are
        // cleared below.
        recordCheckpointWhereItStands();
    }
    // From here on validSession is false, so callbacks that fire during the rest of the teardown
    // are dropped.
    sessionID_.reset();
    statistics.set(MacPlaybackStatistics{});
    statisticsExperience_ = StreamPlayerStatsExperience{};
    statisticsItemGeneration_ = 0;
    statisticsRecoveryPending_ = false;
    sleepIntent_.reset();
    pendingLiveWake_.reset();
    preparation_.cancel();
    preparation_ = {};
    preparedPlayer_.reset();
    cancelAndClear({&startupWatchdog_, &livePlaybackWatchdog_, &liveRecoveryTask_, &stallWatchdog_});
    // Cancelling cannot call back a recovery whose wait has already ended; the raised number makes
    // its body return.
    ++liveRecoveryID_;
    seekTask_.cancel();
    seekTask_ = {};
    if (renewal_) {
        renewal_->cancel();
        renewal_.reset();
    }
    releaseDriverAndSource();
    owner_.reset();
    isSeeking_ = hasStarted_ = hasObservedPlaybackAdvance_ = hasReportedFirstFrame_ = false;
    isFullScreen.set(false);
    progressObservationTime_.reset();
    lastCheckpointMinute_.reset();
    audioTracks.set({});
    subtitleTracks.set({});
    videoQualities.set({});
    selectedVideoQuality.set(std::nullopt);
    providerQualities.set({});
    selectedProviderQualityID.set(std::nullopt);
    pendingVideoQuality_.reset();
    isLocalPlayback.set(false);
    updateSleepDelay();
}

// MARK: Public operations

void MacPlaybackCoordinator::play(MacPlaybackRequest next, std::vector<MacPlaybackRequest> upNext)
{
    if (isShutdown_) {
        return;
    }
    const auto kind = state.get().kind;
    // The phases in which a session is under way. A failed, completed or idle player is not among
    // them, so playing the same title then starts it afresh.
    const bool onScreen = kind == Kind::preparing || kind == Kind::ready || kind == Kind::playing || kind == Kind::paused;
    // Asking again for the title that is on screen must not interrupt it: the window comes to the
    // front, and the queue is replaced if the new one has entries. A restart request, another
    // local file or another owner goes on to a new session.
    if (next.startBehavior == MacPlaybackRequest::StartBehavior::resume && request.get() &&
        request.get()->media == next.media && request.get()->localFileURL == next.localFileURL &&
        owner_ == configuration_.services.activeOwner() && onScreen) {
        if (!upNext.empty()) {
            upNext_ = std::move(upNext);
        }
        if (configuration_.automaticallyPresentsWindow && configuration_.window) {
            configuration_.window->present();
        }
        return;
    }
    upNext_ = std::move(upNext);
    // A play asked for from outside gets a fresh allowance: the live retry state is cancelled, and
    // one automatic recovery is available again.
    liveRecoveryState_.cancel();
    recoveryAttempts_ = 0;
    const bool restart = next.startBehavior == MacPlaybackRequest::StartBehavior::restart;
    begin(std::move(next), restart ? std::optional<double>(0.0) : std::nullopt, std::nullopt, true);
}

void MacPlaybackCoordinator::stop()
{
    // Has to run before the request is cleared, or the last position would have no title to be
    // recorded for.
    retireCurrent(true);
    liveRecoveryState_.cancel();
    request.set(std::nullopt);
    state.set(State::of(Kind::idle));
    upNext_.clear();
    if (configuration_.window) {
        configuration_.window->closeWithoutStoppingPlayback();
    }
}

void MacPlaybackCoordinator::shutdown()
{
    if (isShutdown_) {
        return;
    }
    // Set before stop, so nothing can begin a session from here on. Progress is still saved,
    // because recording a checkpoint does not ask validSession.
    isShutdown_ = true;
    stop();
    // Let go after stop, which still needs the window in order to close it.
    configuration_.window.reset();
    if (sleepObserver_) {
        std::exchange(sleepObserver_, nullptr)->stop();
    }
}

void MacPlaybackCoordinator::setOnCompletion(std::function<void(const MacPlaybackRequest&)> handler)
{
    onCompletion_ = std::move(handler);
}

bool MacPlaybackCoordinator::takesMembersTransport() const
{
    // Play and pause are taken in the two settled phases. During a preparation, in ready or after
    // a failure they are ignored, so they cannot overwrite those states.
    const auto kind = state.get().kind;
    return validSession() && driver_ && (kind == Kind::playing || kind == Kind::paused);
}

void MacPlaybackCoordinator::resume()
{
    if (!takesMembersTransport()) {
        return;
    }
    // Kept by value, because the driver call below may end the session; the comparison afterwards
    // then returns before the new state is touched.
    const std::uint64_t session = *sessionID_;
    intendsPlayback_ = true;
    state.set(State::of(Kind::playing));
    if (isSeeking_) {
        refreshStatistics(); // the seek starts the player once it lands
        return;
    }
    // Held for the call: the driver's answer may end the session that owns it.
    const auto driver = driver_;
    driver->play(playbackRate.get());
    if (!isCurrent(session)) {
        return;
    }
    if (!hasStarted_) {
        // Paused before it ever played (a wake or a retry that was not playing): nothing has
        // been seen to start, so the start is what is watched.
        scheduleStartupWatchdog(session);
    } else if (driver->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::waiting) {
        // A Play while the player still waits (a pause that had not reached it yet): the driver
        // tells no new stall for a wait that never ended.
        scheduleStallRecovery(session);
    }
    refreshStatistics();
}

void MacPlaybackCoordinator::pause()
{
    if (!takesMembersTransport()) {
        return;
    }
    // Cleared before the driver is told, so events caused by the pause find the new intent. A
    // startup watchdog may still be running, but its body does nothing while playback is not
    // intended.
    intendsPlayback_ = false;
    state.set(State::of(Kind::paused));
    // A stall is judged only while the member means playback to run: a later Play starts a
    // watch of its own.
    cancelAndClear({&stallWatchdog_});
    const auto driver = driver_;
    driver->pause();
    recordCheckpointWhereItStands();
    refreshStatistics();
}

void MacPlaybackCoordinator::setPlaybackRate(float rate)
{
    if (!validSession() || !request.get() || request.get()->media.isLive()) {
        return;
    }
    // The accepted rates have exact binary values, so comparing floats for equality works; 1.1 is
    // refused.
    constexpr float accepted[] = {0.5F, 0.75F, 1.0F, 1.25F, 1.5F, 2.0F};
    if (std::find(std::begin(accepted), std::end(accepted), rate) == std::end(accepted)) {
        return;
    }
    playbackRate.set(rate);
    // The driver's play takes the rate and starts playback, so it is left alone while paused or
    // seeking. The stored rate is used by the next play.
    if (intendsPlayback_ && !isSeeking_ && driver_) {
        driver_->play(rate);
    }
}

bool MacPlaybackCoordinator::canSeek() const
{
    // A seek needs a player that has started once. Before that the resume seek owns the position,
    // and a second seek would compete with it.
    const auto kind = state.get().kind;
    return validSession() && request.get() && !request.get()->media.isLive() && driver_ && hasStarted_ &&
           (kind == Kind::playing || kind == Kind::paused);
}

void MacPlaybackCoordinator::seekBy(double seconds)
{
    if (!canSeek() || !std::isfinite(seconds)) {
        return;
    }
    // While a seek is running, steps add to its target and not to the position, which has not
    // moved yet. At 100 seconds, two steps of 10 aim at 110 and then at 120.
    const double base = isSeeking_ && resumeTarget_ ? *resumeTarget_
                        : driver_                  ? driver_->currentTime()
                                                   : statistics.get().elapsed;
    seekTo(std::max(0.0, base + seconds));
}

void MacPlaybackCoordinator::seekTo(double seconds)
{
    if (canSeek()) {
        performSeek(std::max(0.0, seconds));
    }
}

void MacPlaybackCoordinator::selectAudio(const std::string& id)
{
    if (!validSession() || !driver_) {
        return;
    }
    driver_->selectAudio(id);
    // Reads the tracks back from the driver, so what is published is the choice the driver holds
    // and not the one that was asked for.
    refreshTracks();
    emitEvent("playback_audio_selected");
}

void MacPlaybackCoordinator::selectSubtitle(const std::optional<std::string>& id)
{
    if (!validSession() || !driver_) {
        return;
    }
    driver_->selectSubtitle(id);
    refreshTracks();
    emitEvent("playback_subtitle_selected");
}

void MacPlaybackCoordinator::selectVideoQuality(const std::optional<MacPlaybackQuality>& quality)
{
    if (!validSession() || !driver_) {
        return;
    }
    // A quality carried over from the previous session may still be waiting; left in place,
    // refreshTracks could apply it over this choice.
    pendingVideoQuality_.reset();
    driver_->selectVideoQuality(quality);
    refreshTracks();
    emitEvent("playback_quality_selected");
}

void MacPlaybackCoordinator::selectProviderQuality(const std::string& id)
{
    // Choosing the option already in use is ignored, so it causes no reload.
    if (!validSession() || !sessionID_ || !source_ || selectedProviderQualityID.get() == id) {
        return;
    }
    const auto& options = source_->providerOptions();
    // An id left from an earlier source's list is refused before anything is cancelled.
    if (std::none_of(options.begin(), options.end(), [&](const auto& option) { return option.id == id; })) {
        return;
    }
    const std::uint64_t session = *sessionID_;
    // Read at the moment of the choice. The old option goes on playing during the preparation, and
    // the swap resumes from this position.
    const std::optional<double> position = recoveryPosition();
    const MacPlaybackSelectionPreferences carried = currentSelection();
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    // An earlier choice that is still being prepared is withdrawn, so the last one wins.
    preparation_.cancel();
    preparation_ = Architecture::spawn(
        runPreparation(
            [services = configuration_.services, source = source_, id] {
                return services.prepareTrailerQuality(source, id);
            },
            [weak, session, position, carried](std::shared_ptr<MacPreparedPlayback> prepared) {
                const auto self = weak.lock();
                if (!self || !self->isCurrent(session) || Architecture::isCurrentTaskCancelled() || !self->driver_) {
                    prepared->retire();
                    return;
                }
                self->swapInProviderQuality(std::move(prepared), position, carried);
            },
            [weak, session](std::exception_ptr error) {
                const auto self = weak.lock();
                // A cancelled or outdated choice is not a failure worth reporting, so it ends
                // without one.
                if (!self || !self->isCurrent(session) || Architecture::isCurrentTaskCancelled() ||
                    Architecture::isCancellation(error) || !self->request.get() || !self->owner_) {
                    return;
                }
                // Playback goes on with the option it had.
                self->configuration_.services.report(MacPlaybackIssue::classify(error), *self->request.get(),
                                                     *self->owner_);
            }),
        &Architecture::mainExecutor());
}

void MacPlaybackCoordinator::swapInProviderQuality(std::shared_ptr<MacPreparedPlayback> prepared,
                                                   std::optional<double> position,
                                                   const MacPlaybackSelectionPreferences& carried)
{
    // The same driver and session go on with the other option from where the old one stood.
    seekTask_.cancel();
    seekTask_ = {};
    isSeeking_ = false;
    // readyToPlay picks this up once the new item is ready and seeks there.
    resumeTarget_ = position;
    state.set(State::of(Kind::preparing));
    // hasStarted_ is kept, so the session does not tell its start twice. The first frame and the
    // advance are awaited anew, which lets the startup watchdog judge the new item.
    hasObservedPlaybackAdvance_ = hasReportedFirstFrame_ = false;
    progressObservationTime_.reset();
    // The old source is held until the driver has loaded the new one and is retired after that, so
    // it is not withdrawn while the driver still plays from it.
    auto old = std::exchange(source_, std::move(prepared));
    providerQualities.set(source_->providerOptions());
    selectedProviderQualityID.set(source_->selectedProviderOptionID());
    ++statisticsItemGeneration_;
    driver_->load(*source_, request.get()->media.isLive());
    driver_->apply(carried);
    player.set(driver_);
    old->retire();
    if (sessionID_) {
        scheduleStartupWatchdog(*sessionID_);
    }
    emitEvent("playback_quality_selected");
}

void MacPlaybackCoordinator::setShowsStatistics(bool shows)
{
    if (showsStatistics.set(shows) && driver_) {
        driver_->setStatisticsVisible(shows);
    }
}

bool MacPlaybackCoordinator::hasNextEpisode() const
{
    return request.get() && request.get()->media.isEpisode() && !upNext_.empty();
}

void MacPlaybackCoordinator::nextEpisode()
{
    if (!validSession() || !hasNextEpisode()) {
        return;
    }
    // Copied out before the erase, which destroys the front entry. The position is left absent, so
    // the episode starts from its own resume minute, while the track choices of the current one
    // carry over.
    MacPlaybackRequest next = upNext_.front();
    upNext_.erase(upNext_.begin());
    recoveryAttempts_ = 0;
    begin(std::move(next), std::nullopt, currentSelection(), true);
}

bool MacPlaybackCoordinator::canRetry() const
{
    const State& current = state.get();
    if (current.kind != Kind::failed || !current.issue) {
        return false;
    }
    using IssueKind = MacPlaybackIssue::Kind;
    // Also decides whether fail plans a live retry. Live failures need advice that permits one;
    // content reported as unavailable is worth another try for a channel, which may come back, but
    // not for a film.
    switch (current.issue->kind()) {
    case IssueKind::liveUnavailable:
        return current.issue->retryAdvice() &&
               current.issue->retryAdvice()->action != LiveTVPlaybackRetryAdvice::Action::doNotRetry;
    case IssueKind::providerRestricted:
    case IssueKind::authenticationRequired:
    case IssueKind::missingLocalFile:
        return false;
    case IssueKind::unavailable:
        return request.get() && request.get()->media.isLive();
    default:
        return true;
    }
}

void MacPlaybackCoordinator::retry()
{
    if (!canRetry() || !request.get()) {
        return;
    }
    recoveryAttempts_ = 0;
    // The position, the selection and the intent are read as arguments before begin takes the
    // driver down. A title that was paused when it failed comes back paused.
    begin(*request.get(), recoveryPosition(), currentSelection(), intendsPlayback_);
}

void MacPlaybackCoordinator::startFromBeginning()
{
    // resumeFailed is the failure after which fail leaves driver and source in place, so a seek to
    // zero can go on with them without a new preparation.
    if (state.get() != State::failed(MacPlaybackIssue::resumeFailed()) || !validSession()) {
        return;
    }
    intendsPlayback_ = true;
    state.set(State::of(Kind::ready));
    performSeek(0);
}

void MacPlaybackCoordinator::reportCurrentFailure()
{
    if (state.get().kind == Kind::failed && state.get().issue && request.get() && owner_) {
        configuration_.services.report(*state.get().issue, *request.get(), *owner_);
    }
}

void MacPlaybackCoordinator::fullScreenChanged(bool value, const MacPlaybackDriving* shown)
{
    // A view of a replaced player may report late; comparing it with the published player keeps it
    // from changing the state of the new one.
    if (validSession() && shown && player.get().get() == shown) {
        isFullScreen.set(value);
    }
}

void MacPlaybackCoordinator::rendererBecameReady(bool wasAlreadyReady)
{
    // Counts one first frame per loaded item; the swaps clear the flag so that the next item can
    // report its own.
    if (!validSession() || hasReportedFirstFrame_) {
        return;
    }
    hasReportedFirstFrame_ = true;
    if (sessionID_) {
        statisticsExperience_.recordFirstFrame(attemptID_, configuration_.services.uptime(), wasAlreadyReady);
        refreshStatistics();
    }
    // The watch ends once both the first frame and the start have been seen. They may come in
    // either order, and playingChanged handles the other one.
    if (hasStarted_ && startupWatchdog_) {
        startupWatchdog_->cancel();
        startupWatchdog_.reset();
    }
    emitEvent("playback_first_frame");
}

// MARK: Driver events

void MacPlaybackCoordinator::receive(const MacPlaybackDriverEvent& event, std::uint64_t session)
{
    // While the machine is going to sleep the driver's events are ignored, so the pause made for
    // sleep does not change the intent that wake restores.
    if (!isCurrent(session) || sleepIntent_) {
        return;
    }
    std::visit(
        [this, session](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Event::Playing>) {
                playingChanged(value.value);
            } else if constexpr (std::is_same_v<T, Event::Time>) {
                timeArrived(value.statistics);
            } else if constexpr (std::is_same_v<T, Event::Jumped>) {
                // A jump the coordinator did not ask for. During its own seeks the landing
                // callback updates the same values, so those are left out here.
                if (hasStarted_ && !isSeeking_) {
                    updateCheckpoint(value.position);
                    statistics.modify([&](MacPlaybackStatistics& stats) { stats.elapsed = value.position; });
                    progressObservationTime_ = value.position;
                    emitEvent("playback_native_time_jump");
                }
            } else if constexpr (std::is_same_v<T, Event::Failed>) {
                // A provider request whose source has no player item of its own goes to fail,
                // which can start the fallback; recovering here would prepare the same failing
                // source again.
                const bool fallsBack = request.get() && request.get()->providerFallback() &&
                                       (!source_ || !source_->playerItem());
                if (!fallsBack && !request.get()->media.isLive() && hasStarted_ && recoveryAttempts_ < 1 &&
                    value.issue == MacPlaybackIssue::playbackFailed()) {
                    recover(); // one automatic recovery per playback
                } else {
                    fail(value.issue);
                }
            } else if constexpr (std::is_same_v<T, Event::Ready>) {
                readyToPlay(session);
            } else if constexpr (std::is_same_v<T, Event::TracksChanged>) {
                refreshTracks();
            } else if constexpr (std::is_same_v<T, Event::Stalled>) {
                scheduleStallRecovery(session);
            } else if constexpr (std::is_same_v<T, Event::Completed>) {
                complete();
            } else if constexpr (std::is_same_v<T, Event::StatisticsError>) {
                const double age = std::chrono::duration<double>(configuration_.services.now() - value.date).count();
                // The error carries a calendar date while the statistics count in uptime. An error
                // from 3 seconds ago at uptime 500 is recorded at 497; dates in the future or
                // beyond the maximum age are dropped.
                if (std::isfinite(age) && age >= 0 && age <= StreamPlayerStatsExperience::maximumAge) {
                    statisticsExperience_.recordError(value.domain, value.code, configuration_.services.uptime() - age);
                    refreshStatistics();
                }
            }
        },
        event.value);
}

void MacPlaybackCoordinator::playingChanged(bool isPlaying)
{
    const auto kind = state.get().kind;
    // A player may stop and start while it seeks; taking that for the user's doing would overturn
    // the intent.
    if (isSeeking_) {
        return;
    }
    if (kind == Kind::preparing) {
        refreshStatistics();
        return;
    }
    if (kind == Kind::failed) {
        // A player that starts by itself after the failure was shown is stopped again, so the
        // screen and the sound agree.
        if (isPlaying && driver_) {
            driver_->pause();
        }
        refreshStatistics();
        return;
    }
    if (isPlaying) {
        // The exchange lets the start event out once per session, however often playback pauses
        // and goes on.
        if (!std::exchange(hasStarted_, true)) {
            emitEvent("playback_started");
        }
        intendsPlayback_ = true;
        state.set(State::of(Kind::playing));
        if (hasReportedFirstFrame_ && startupWatchdog_) {
            startupWatchdog_->cancel();
            startupWatchdog_.reset();
        }
        refreshStatistics();
        return;
    }
    if (!hasStarted_) {
        refreshStatistics();
        return;
    }
    // A player that stopped may be paused or merely out of data. The reading goes to a policy that
    // tells the two apart; if it sees buffering, the intent and the playing state stay, so the
    // stall watch goes on. Without an item the flags are given as not empty and likely to keep up.
    const MacPlaybackPlayerReading player = driver_ ? driver_->playerReading() : MacPlaybackPlayerReading{};
    const bool hasItem = player.itemStatus != StreamPlayerDiagnosticSnapshot::Status::none;
    if (!StreamPlayerLiveTVRecoveryPolicy::shouldPreservePlayingIntentDuringPausedBuffering(
            request.get()->media.isLive(), intendsPlayback_, hasItem && player.isPlaybackBufferEmpty,
            !hasItem || player.isPlaybackLikelyToKeepUp,
            player.waitingReason != StreamPlayerPlaybackWaitingReason::none, stallWatchdog_.has_value())) {
        intendsPlayback_ = false;
        state.set(State::of(Kind::paused));
        recordCheckpointWhereItStands();
    }
    refreshStatistics();
}

void MacPlaybackCoordinator::timeArrived(const MacPlaybackStatistics& stats)
{
    statistics.set(enrichedStatistics(stats));
    if (!hasStarted_ || isSeeking_) {
        return;
    }
    // The advance has to exceed 0.05 seconds over the last known position: after 10.0, a report of
    // 10.04 proves nothing and 11.0 does. The first report after a load has nothing to compare
    // with and just sets the base.
    if (intendsPlayback_ && state.get().kind == Kind::playing && progressObservationTime_ &&
        isFiniteTime(stats.elapsed) && stats.elapsed > *progressObservationTime_ + 0.05) {
        // Proof that this load really plays. It lets checkpoints be recorded, ends the startup
        // watch and settles a pending recovery as succeeded.
        hasObservedPlaybackAdvance_ = true;
        if (statisticsRecoveryPending_) {
            recordRecoveryOutcome("succeeded");
        }
        if (startupWatchdog_) {
            startupWatchdog_->cancel();
            startupWatchdog_.reset();
        }
        if (liveRecoveryState_.isRecovering) {
            liveRecoveryState_.isRecovering = false;
            liveRecoveryState_.retryAttempt = 0; // the next failure waits the shortest again
        }
    }
    if (isFiniteTime(stats.elapsed)) {
        progressObservationTime_ = stats.elapsed;
    }
    // Kept in memory with each report; recordCheckpoint then passes it on when the minute has
    // changed.
    updateCheckpoint(stats.elapsed);
    recordCheckpoint();
}

void MacPlaybackCoordinator::readyToPlay(std::uint64_t session)
{
    // A second Ready during the resume seek is ignored, or it would start that seek again.
    if (!driver_ || isSeeking_) {
        return;
    }
    state.set(State::of(Kind::ready));
    // Set even when there is nothing to seek, since resumeSeekFinished is the common end of both
    // ways and clears it.
    isSeeking_ = true;
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    if (!resumeTarget_ || *resumeTarget_ <= 0) {
        resumeSeekFinished(session, true);
        return;
    }
    const auto stillWanted = [weak, session] {
        const auto self = weak.lock();
        return self && self->isCurrent(session) && !Architecture::isCurrentTaskCancelled();
    };
    // Two attempts at the saved position, one straight after the other.
    seekTask_ = Architecture::spawn(runDriverSeek(driver_, *resumeTarget_, 2, stillWanted,
                                                  [weak, session](bool landed) {
                                                      if (const auto self = weak.lock()) {
                                                          self->resumeSeekFinished(session, landed);
                                                      }
                                                  }),
                                    &Architecture::mainExecutor());
}

void MacPlaybackCoordinator::resumeSeekFinished(std::uint64_t session, bool landed)
{
    if (!landed) {
        isSeeking_ = false;
        fail(MacPlaybackIssue::resumeFailed());
        return;
    }
    // With no target there was no seek, so neither the checkpoint nor the event is due.
    if (resumeTarget_ && *resumeTarget_ > 0) {
        updateCheckpoint(driver_->currentTime());
        emitEvent("playback_resume_seek_succeeded");
    }
    isSeeking_ = false;
    // Cleared so that recoveryPosition no longer sees a pending seek and can go by the player's
    // time.
    resumeTarget_.reset();
    // The base for the next time report. Without it the step from 0 to the resumed position could
    // pass for playback that advanced.
    progressObservationTime_ = driver_->currentTime();
    // Both watches start here because every loaded item passes this point once it is ready. A
    // renewed grant is loaded the same way and so plans the renewal after it.
    scheduleRenewal(session);
    scheduleLivePlaybackWatchdog(session);
    if (intendsPlayback_) {
        driver_->play(playbackRate.get());
    } else {
        state.set(State::of(Kind::paused));
    }
}

void MacPlaybackCoordinator::performSeek(double seconds)
{
    if (!validSession() || !request.get() || request.get()->media.isLive() || !std::isfinite(seconds) ||
        seconds < 0 || !sessionID_ || !driver_) {
        return;
    }
    double target = seconds;
    const double duration = statistics.get().duration;
    // Stays 0.1 seconds short of the end, so a seek cannot land on it: with a duration of 100, a
    // target of 100 becomes 99.9. The inner maximum keeps very short items at 0, and an unknown
    // duration leaves the target as it is.
    if (std::isfinite(duration) && duration > 0) {
        target = std::min(target, std::max(0.0, duration - 0.1));
    }
    // The replaced seek does not report back, so isSeeking_ stays set without a gap until the new
    // one lands.
    seekTask_.cancel();
    isSeeking_ = true;
    resumeTarget_ = target;
    emitEvent("playback_seek_requested");
    const std::uint64_t session = *sessionID_;
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    const auto stillWanted = [weak, session] {
        const auto self = weak.lock();
        return self && self->isCurrent(session) && !Architecture::isCurrentTaskCancelled();
    };
    seekTask_ = Architecture::spawn(
        runDriverSeek(driver_, target, 1, stillWanted,
                      [weak](bool landed) {
                          const auto self = weak.lock();
                          if (!self) {
                              return;
                          }
                          // Cleared before the checkpoint below, which is refused while a seek is
                          // running.
                          self->isSeeking_ = false;
                          if (!landed) {
                              // Driver and source stay, so the user can start from the beginning.
                              self->fail(MacPlaybackIssue::resumeFailed());
                              return;
                          }
                          // The driver's own position is taken, since it may land beside the
                          // target.
                          const double position = self->driver_->currentTime();
                          self->updateCheckpoint(position);
                          self->statistics.modify([&](MacPlaybackStatistics& stats) { stats.elapsed = position; });
                          self->progressObservationTime_ = position;
                          self->resumeTarget_.reset();
                          self->recordCheckpoint();
                          self->emitEvent("playback_seek_succeeded");
                          if (self->intendsPlayback_) {
                              self->driver_->play(self->playbackRate.get());
                          }
                      }),
        &Architecture::mainExecutor());
}

void MacPlaybackCoordinator::refreshTracks()
{
    audioTracks.set(driver_ ? driver_->audioTracks() : std::vector<MacPlaybackTrack>{});
    subtitleTracks.set(driver_ ? driver_->subtitleTracks() : std::vector<MacPlaybackTrack>{});
    videoQualities.set(driver_ ? driver_->videoQualities() : std::vector<MacPlaybackQuality>{});
    // A carried quality waits until the driver offers it, which may be several track changes
    // later. The exchange empties it, so it is applied once.
    if (pendingVideoQuality_ && driver_) {
        const auto& offered = videoQualities.get();
        if (std::find(offered.begin(), offered.end(), *pendingVideoQuality_) != offered.end()) {
            driver_->selectVideoQuality(std::exchange(pendingVideoQuality_, std::nullopt));
        }
    }
    // Read after the pending choice has been applied, so the published value includes it.
    selectedVideoQuality.set(driver_ ? driver_->selectedVideoQuality() : std::nullopt);
    if (driver_) {
        selection.set(driver_->selection());
    }
}

void MacPlaybackCoordinator::complete()
{
    if (!request.get()) {
        return;
    }
    // Copied because the request is replaced or cleared below, while the completion handler still
    // needs it.
    const MacPlaybackRequest finished = *request.get();
    const double duration = statistics.get().duration;
    if (hasStarted_ && hasObservedPlaybackAdvance_ && finished.media.recordsProgress() && std::isfinite(duration) &&
        duration > 0 && owner_) {
        // A partial last minute counts as a full one.
        const auto minute = static_cast<std::int64_t>(std::ceil(duration / 60));
        // Rounded up here, unlike in recordCheckpoint: a title of 125 seconds completes at minute
        // 3, where its last regular checkpoint was 2.
        configuration_.services.checkpoint(finished, *owner_, minute);
        lastCheckpointMinute_ = minute;
    } else {
        recordCheckpoint();
    }
    // Told while the owner is still set, since retireCurrent clears it and the event would be
    // dropped.
    emitEvent("playback_completed");
    if (hasNextEpisode()) {
        MacPlaybackRequest next = upNext_.front();
        upNext_.erase(upNext_.begin());
        const auto carried = currentSelection();
        // Progress is not saved again: the regular checkpoint rounds down and would replace the
        // completed minute with a lower one.
        retireCurrent(false);
        recoveryAttempts_ = 0;
        begin(std::move(next), std::nullopt, carried, true);
        return;
    }
    retireCurrent(false);
    request.set(std::nullopt);
    upNext_.clear();
    state.set(State::of(Kind::completed));
    if (configuration_.window) {
        configuration_.window->closeWithoutStoppingPlayback();
    }
    if (onCompletion_) {
        // The copy stays alive if the handler replaces itself through setOnCompletion. It is
        // called last, with the state settled, so it may start another title.
        const auto handler = onCompletion_;
        handler(finished);
    }
}

void MacPlaybackCoordinator::fail(MacPlaybackIssue issue)
{
    if (statisticsRecoveryPending_) {
        recordRecoveryOutcome("failed");
    }
    using IssueKind = MacPlaybackIssue::Kind;
    const bool neverFallsBack = issue.kind() == IssueKind::providerRestricted ||
                                issue.kind() == IssueKind::providerUnavailable ||
                                issue.kind() == IssueKind::authenticationRequired;
    if (!neverFallsBack && request.get()) {
        // The same condition as for the driver's Failed event: the provider's source offered no
        // player item. begin replaces the session, so nothing after this applies to the failed
        // one.
        if (const auto fallback = request.get()->providerFallback(); fallback && (!source_ || !source_->playerItem())) {
            emitEvent("trailer_provider_fallback_requested");
            begin(*fallback, std::nullopt, std::nullopt, true);
            return;
        }
    }
    // Saved before the driver is paused or released, while its position can still be read.
    recordCheckpointWhereItStands();
    preparation_.cancel();
    preparation_ = {};
    preparedPlayer_.reset();
    seekTask_.cancel();
    seekTask_ = {};
    isSeeking_ = false;
    // Has to be set before the live branch below, because canRetry judges the published state.
    state.set(State::failed(issue));
    if (driver_) {
        driver_->pause();
    }
    // The handles are cleared, not only cancelled: a stall watchdog handle left behind would
    // keep every later stall of a restart from the beginning from being recovered.
    cancelAndClear({&startupWatchdog_, &stallWatchdog_, &renewal_});
    // Reported before a live retry is planned, as that retires the session and clears the owner.
    if (request.get() && owner_) {
        configuration_.services.report(issue, *request.get(), *owner_);
    }
    if (request.get() && request.get()->media.isLive() && canRetry()) {
        scheduleLiveRecovery(issue);
        return;
    }
    // After a failed resume the driver and source stay for startFromBeginning. The session number
    // is kept too, so its validSession test still passes.
    if (issue.kind() != IssueKind::resumeFailed) {
        releaseDriverAndSource();
    }
}

// MARK: Watchdogs and recovery

void MacPlaybackCoordinator::scheduleStartupWatchdog(std::uint64_t session)
{
    if (startupWatchdog_) {
        startupWatchdog_->cancel();
    }
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    // Satisfied by time that advanced, or by a first frame together with a start. A session that
    // is paused when the timer fires is not judged.
    startupWatchdog_ = after(configuration_.startupTimeout, [weak, session] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(session) || !self->intendsPlayback_ || self->hasObservedPlaybackAdvance_) {
            return;
        }
        if (!(self->hasReportedFirstFrame_ && self->hasStarted_)) {
            // Forgotten before fail, which would otherwise cancel the very task this body runs in.
            self->startupWatchdog_.reset();
            self->fail(MacPlaybackIssue::timedOut());
        }
    });
}

void MacPlaybackCoordinator::scheduleStallRecovery(std::uint64_t session)
{
    // A watch that is already running is left as it is, so repeated stall reports do not push its
    // deadline back or tell the event again.
    if (!intendsPlayback_ || !hasStarted_ || isSeeking_ || stallWatchdog_) {
        return;
    }
    emitEvent("playback_stalled");
    armStallWatchdog(session, positionNow());
}

void MacPlaybackCoordinator::armStallWatchdog(std::uint64_t session, double stalledAt)
{
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    stallWatchdog_ = after(std::chrono::seconds(static_cast<int>(stallWatchdogSeconds)), [weak, session, stalledAt] {
        const auto self = weak.lock();
        if (!self || !self->isCurrent(session)) {
            return;
        }
        // Emptied first, since a filled handle means a running watch and would block the next one.
        self->stallWatchdog_.reset();
        if (!self->intendsPlayback_ || self->isSeeking_) {
            return;
        }
        const double position = self->positionNow();
        // Half a second is the least that counts as movement: stalled at 40.0, a position of 40.4
        // after the wait is still stuck and 40.6 has moved on.
        if (!(position <= stalledAt + 0.5)) {
            // It moved on. A player that waits again stalled once more while this watchdog ran,
            // and that report found this one pending: judge it from here, or a stream that
            // trickles a little and stops would stay frozen with neither recovery nor failure.
            if (self->driver_ &&
                self->driver_->playerReading().timeControl == StreamPlayerPlaybackTimeControlStatus::waiting) {
                self->armStallWatchdog(session, position);
            }
            return;
        }
        // Live TV goes to fail, which plans its own retries. Other media recovers once, and a
        // second stall after that recovery fails.
        if (self->request.get()->media.isLive() || self->recoveryAttempts_ > 0) {
            self->fail(MacPlaybackIssue::playbackFailed());
        } else {
            self->recover();
        }
    });
}

double MacPlaybackCoordinator::positionNow() const
{
    // The time reports come once a second; the driver's own position is where the picture
    // stands now, which a stall, a failure or a stop has to be judged and kept from.
    return driver_ ? driver_->currentTime() : statistics.get().elapsed;
}

void MacPlaybackCoordinator::recover()
{
    if (!request.get()) {
        return;
    }
    // Counted before begin, which leaves the count alone, so a failure of the new session finds
    // the attempt used up.
    ++recoveryAttempts_;
    emitEvent("playback_recovery_requested");
    begin(*request.get(), recoveryPosition(), currentSelection(), intendsPlayback_);
    // Set after begin, because retiring the old session clears the flag and begin starts the
    // statistics anew. timeArrived or fail settles it later.
    statisticsRecoveryPending_ = true;
    statisticsExperience_.recordRecovery("started", configuration_.services.uptime());
}

std::optional<double> MacPlaybackCoordinator::recoveryPosition() const
{
    if (!request.get()) {
        return std::nullopt;
    }
    // Gathers the known positions and leaves the choice to the policy. It has to be called while
    // the old driver is still there, since the player's time is one of them.
    StreamPlayerRecoveryCheckpointPolicy::ResumeInputs inputs;
    inputs.checkpoint = checkpoint_;
    inputs.streamIdentifier = request.get()->identity();
    inputs.pendingSeekTimeSeconds = resumeTarget_;
    inputs.playerTimeSeconds = driver_ ? std::optional<double>(driver_->currentTime()) : std::nullopt;
    inputs.displayedTimeSeconds = statistics.get().elapsed;
    inputs.markedMinute = lastCheckpointMinute_;
    inputs.initialResumeMinute = request.get()->resumeMinute;
    inputs.supportsSeeking = !request.get()->media.isLive();
    // A player that has not started, or is in the middle of a seek, may report a position that is
    // not where the user was.
    inputs.playerTimeIsReliable = hasStarted_ && !isSeeking_;
    return StreamPlayerRecoveryCheckpointPolicy::resumeTimeSeconds(inputs);
}

void MacPlaybackCoordinator::scheduleLivePlaybackWatchdog(std::uint64_t session)
{
    if (livePlaybackWatchdog_) {
        livePlaybackWatchdog_->cancel();
        livePlaybackWatchdog_.reset();
    }
    if (!request.get() || !request.get()->media.isLive()) {
        return;
    }
    // One detector is shared by the whole chain of checks, since it has to compare a position with
    // those of earlier checks.
    auto detector = std::make_shared<StreamPlayerLiveTVStallDetector>();
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    // One check per interval, each scheduling the next.
    auto check = std::make_shared<std::function<void()>>();
    *check = [weak, session, detector, check = std::weak_ptr<std::function<void()>>(check)] {
        const auto self = weak.lock();
        if (!self || !self->validSession() || self->sessionID_ != session || !self->driver_) {
            return;
        }
        // Paused, seeking and external playback are passed on as not eligible, so a standing
        // position is not taken for a stall then.
        const bool eligible = self->intendsPlayback_ && self->hasStarted_ && !self->isSeeking_ &&
                              !self->statistics.get().isExternalPlayback;
        if (detector->observe(self->driver_->currentTime(), self->configuration_.services.uptime(), eligible, 0.5,
                              stallWatchdogSeconds)) {
            // Emptied before fail for the same reason as the startup watchdog's handle.
            self->livePlaybackWatchdog_.reset();
            self->fail(MacPlaybackIssue::playbackFailed());
            return;
        }
        if (const auto next = check.lock()) {
            self->livePlaybackWatchdog_ = self->after(self->configuration_.liveWatchdogInterval, *next);
        }
    };
    liveWatchdogCheck_ = check;
    livePlaybackWatchdog_ = after(configuration_.liveWatchdogInterval, *check);
}

void MacPlaybackCoordinator::scheduleLiveRecovery(const MacPlaybackIssue& issue)
{
    // While the machine sleeps the wake restarts live TV instead.
    if (isSystemSleeping_ || !request.get() || !owner_ || !canRetry()) {
        return;
    }
    double delay = 0;
    const auto* advice = issue.retryAdvice();
    // Advice from the server sets the wait, at least one second: 0 becomes 1 and 30 stays 30.
    // Without advice the retry state supplies the delay; it outlives the sessions in between,
    // until timeArrived sees playback advance and sets its attempt count back to 0.
    if (advice && advice->retryAfterSeconds) {
        delay = std::max<double>(1, static_cast<double>(*advice->retryAfterSeconds));
    } else {
        liveRecoveryState_.begin();
        delay = liveRecoveryState_.nextRetryDelaySeconds(2, 2, 16);
    }
    // Copied before the session is retired, which drops the driver and clears the owner. The
    // failed state and the request stay, so the user can still retry by hand during the wait.
    const auto carried = currentSelection();
    const bool intended = intendsPlayback_;
    const MacPlaybackRequest failedRequest = *request.get();
    const UUID owner = *owner_;
    retireCurrent(false);
    // Raised after retireCurrent, which raises it too; a number taken earlier would already be
    // outdated.
    const std::uint64_t recoveryID = ++liveRecoveryID_;
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    liveRecoveryTask_ = Architecture::spawn(
        runLiveRecovery(configuration_.waitForRecovery, Architecture::durationFromSeconds(delay),
                        [weak, recoveryID, carried, intended, failedRequest, owner] {
                            const auto self = weak.lock();
                            // Another session, a sleep, a shutdown, a changed account or another
                            // channel makes this recovery obsolete, and it ends without a trace.
                            if (!self || self->liveRecoveryID_ != recoveryID || self->isShutdown_ ||
                                self->configuration_.services.activeOwner() != owner || !self->request.get() ||
                                !(self->request.get()->media == failedRequest.media)) {
                                return;
                            }
                            // Sent directly, because emitEvent needs owner_, which was cleared
                            // when the session was retired.
                            self->configuration_.services.event("live_tv_recovery_requested", failedRequest, owner);
                            self->begin(failedRequest, std::nullopt, carried, intended);
                        }),
        &Architecture::mainExecutor());
}

// MARK: Sleep and wake

void MacPlaybackCoordinator::prepareForSystemSleep()
{
    // Set first, so a live failure that arrives during the sleep plans no retry;
    // scheduleLiveRecovery tests this flag.
    isSystemSleeping_ = true;
    const auto owner = configuration_.services.activeOwner();
    // canRetry is true in the failed state alone, so this finds a channel that is waiting between
    // two tries.
    if (request.get() && request.get()->media.isLive() && canRetry() && owner) {
        // A live channel waiting for its retry starts again after wake instead.
        pendingLiveWake_ = PendingLiveWake{*request.get(), *owner, intendsPlayback_};
        if (liveRecoveryTask_) {
            liveRecoveryTask_->cancel();
            liveRecoveryTask_.reset();
        }
        // Stops a recovery whose wait has just ended and which cancelling can no longer reach.
        ++liveRecoveryID_;
    }
    const auto kind = state.get().kind;
    const bool active = kind == Kind::preparing || kind == Kind::ready || kind == Kind::playing || kind == Kind::paused;
    if (!validSession() || !sessionID_ || !active) {
        return;
    }
    // Set before the driver is paused, so receive already ignores the events of that pause, and
    // the intent is kept as it was.
    sleepIntent_ = SleepIntent{*sessionID_, intendsPlayback_};
    recordCheckpointWhereItStands();
    // A preparation in progress is given up and not resumed; wake begins the request again.
    preparation_.cancel();
    preparation_ = {};
    seekTask_.cancel();
    seekTask_ = {};
    isSeeking_ = false;
    cancelAndClear({&startupWatchdog_, &livePlaybackWatchdog_, &renewal_, &stallWatchdog_});
    if (driver_) {
        driver_->pause();
    }
    state.set(State::of(Kind::paused));
}

void MacPlaybackCoordinator::resumeAfterSystemWake()
{
    isSystemSleeping_ = false;
    // A waiting channel comes first and excludes the other way. If the account changed during the
    // sleep, it is dropped without a start.
    if (auto live = std::exchange(pendingLiveWake_, std::nullopt)) {
        if (configuration_.services.activeOwner() == live->owner) {
            begin(std::move(live->request), std::nullopt, selection.get(), live->wasPlaying);
        }
        return;
    }
    if (const auto intent = std::exchange(sleepIntent_, std::nullopt)) {
        // A session started in the meantime has another number, so the old intent is not applied
        // to it.
        if (isCurrent(intent->session) && request.get()) {
            // Prepares anew instead of continuing the paused driver, from the position it held.
            // What was paused before the sleep stays paused.
            begin(*request.get(), recoveryPosition(), currentSelection(), intent->wasPlaying);
        }
    }
}

void MacPlaybackCoordinator::updateSleepDelay()
{
    // Sleep is held back for as long as a session exists, which leaves time to save the position
    // and pause.
    if (sleepObserver_) {
        sleepObserver_->setDelaysSleep(sessionID_.has_value());
    }
}

// MARK: Statistics

MacPlaybackStatistics MacPlaybackCoordinator::enrichedStatistics(const MacPlaybackStatistics& stats)
{
    // Without a session there is no experience to add, so the values pass through unchanged.
    if (!sessionID_) {
        return stats;
    }
    using Status = StreamPlayerDiagnosticSnapshot::Status;
    const MacPlaybackPlayerReading player = driver_ ? driver_->playerReading() : MacPlaybackPlayerReading{};
    const bool hasItem = player.itemStatus != Status::none;
    StreamPlayerDiagnosticSnapshot reading;
    reading.preparationGeneration = statisticsItemGeneration_;
    reading.positionSeconds = stats.elapsed;
    reading.timeControlStatus = player.timeControl;
    reading.waitingReason = player.waitingReason;
    reading.playerStatus = player.playerStatus;
    reading.itemStatus = player.itemStatus;
    // With no way to ask, the application counts as active.
    const bool applicationActive = !configuration_.isApplicationActive || configuration_.isApplicationActive();
    reading.scene = applicationActive && !isSystemSleeping_ ? StreamPlayerDiagnosticSnapshot::Scene::active
                                                            : StreamPlayerDiagnosticSnapshot::Scene::inactive;
    reading.intendsPlayback = intendsPlayback_;
    reading.hasEstablishedPlayback = hasStarted_;
    reading.isSeeking = isSeeking_;
    reading.isAirPlayActive = stats.details && stats.details->isExternalAudioRoute;
    reading.isExternalPlaybackActive = stats.isExternalPlayback;
    reading.isPreparationInFlight = state.get().kind == Kind::preparing;
    reading.isRecoveryInFlight = statisticsRecoveryPending_;
    reading.isPlaybackBufferEmpty = hasItem && player.isPlaybackBufferEmpty;
    reading.isPlaybackLikelyToKeepUp = hasItem && player.isPlaybackLikelyToKeepUp;
    reading.isPlaybackBufferFull = hasItem && player.isPlaybackBufferFull;
    reading.bufferAheadSeconds = stats.bufferedSeconds;
    const double now = configuration_.services.uptime();
    // Observed before the result is applied below, so the details include this very reading.
    statisticsExperience_.observe(reading, driver_ ? player.rate : 0, now);

    MacPlaybackStatistics enriched = stats;
    enriched.details = statisticsExperience_.applying(stats.snapshot(isLocalPlayback.get()), now);
    return enriched;
}

// Passes the last values through again with no new time report, so that a changed intent, seek or
// state shows at once.
void MacPlaybackCoordinator::refreshStatistics() { statistics.set(enrichedStatistics(statistics.get())); }

void MacPlaybackCoordinator::recordRecoveryOutcome(const char* outcome)
{
    // Cleared before the refresh, which reads it to tell whether a recovery is in flight.
    statisticsRecoveryPending_ = false;
    statisticsExperience_.recordRecovery(std::string(outcome), configuration_.services.uptime());
    refreshStatistics();
}

// MARK: Grant renewal

void MacPlaybackCoordinator::scheduleRenewal(std::uint64_t session)
{
    if (renewal_) {
        renewal_->cancel();
        renewal_.reset();
    }
    // A source without a playback session has no grant that could run out, so nothing is planned
    // for it.
    if (!source_ || !source_->session() || !request.get() || !owner_) {
        return;
    }
    const auto& grant = *source_->session();
    const auto refresh = PlaybackSessionLifetimePolicy::refreshDate(grant.expiresAt, grant.renewAfter, 30);
    const double untilRefresh = std::chrono::duration<double>(refresh - configuration_.services.now()).count();
    // At least one second: a refresh date 20 seconds in the past gives 1 and not -20. As each
    // renewed source plans the next renewal, this also keeps short grants from being asked for in
    // a tight loop.
    const auto delay = Architecture::durationFromSeconds(std::max(1.0, untilRefresh));
    const std::weak_ptr<MacPlaybackCoordinator> weak = weak_from_this();
    const auto stillWanted = [weak, session] {
        const auto self = weak.lock();
        return self && self->isCurrent(session) && !Architecture::isCurrentTaskCancelled();
    };
    renewal_ = Architecture::spawn(
        runRenewal(configuration_.clock, delay, configuration_.services, *request.get(), *owner_, stillWanted,
                   [weak] {
                       if (const auto self = weak.lock()) {
                           self->emitEvent("playback_session_renewal_requested");
                       }
                   },
                   [weak](std::shared_ptr<MacPreparedPlayback> renewed) {
                       // With no driver left to load it, the new source is retired here, since it
                       // has no other owner.
                       if (const auto self = weak.lock(); self && self->driver_) {
                           self->swapInRenewedSource(std::move(renewed));
                       } else {
                           renewed->retire();
                       }
                   },
                   [weak](MacPlaybackIssue issue) {
                       if (const auto self = weak.lock()) {
                           // Emptied before fail, which would otherwise cancel the task that is
                           // running this callback.
                           self->renewal_.reset();
                           self->fail(std::move(issue));
                       }
                   }),
        &Architecture::mainExecutor());
}

void MacPlaybackCoordinator::swapInRenewedSource(std::shared_ptr<MacPreparedPlayback> renewed)
{
    // The same driver and session go on with the new grant from where the old one stood.
    resumeTarget_ = recoveryPosition();
    seekTask_.cancel();
    seekTask_ = {};
    isSeeking_ = false;
    const auto carried = driver_->selection();
    auto old = std::exchange(source_, std::move(renewed));
    state.set(State::of(Kind::preparing));
    // As with a change of quality, hasStarted_ stays and the new item has to prove that it plays.
    hasObservedPlaybackAdvance_ = hasReportedFirstFrame_ = false;
    progressObservationTime_.reset();
    ++statisticsItemGeneration_;
    driver_->load(*source_, request.get()->media.isLive());
    driver_->apply(carried);
    // A title that was paused during the renewal is not expected to start, so it is not watched.
    if (intendsPlayback_ && sessionID_) {
        scheduleStartupWatchdog(*sessionID_);
    }
    // Retired last, once the driver has moved over to the new source.
    old->retire();
}

// MARK: Checkpoints

void MacPlaybackCoordinator::updateCheckpoint(double seconds)
{
    if (!request.get()) {
        return;
    }
    checkpoint_ = StreamPlayerRecoveryCheckpointPolicy::updating(checkpoint_, request.get()->identity(), seconds,
                                                                 !request.get()->media.isLive(), true);
}

void MacPlaybackCoordinator::recordCheckpointWhereItStands()
{
    // Only once this load's position was seen moving: before that, a driver that has just
    // loaded reads 0, which would overwrite where the title stood.
    if (driver_ && hasStarted_ && hasObservedPlaybackAdvance_ && !isSeeking_) {
        updateCheckpoint(positionNow());
    }
    // Runs even when the position was not refreshed, so the last one known can still be saved.
    recordCheckpoint();
}

void MacPlaybackCoordinator::recordCheckpoint()
{
    if (!hasStarted_ || !hasObservedPlaybackAdvance_ || isSeeking_ || !request.get() ||
        !request.get()->media.recordsProgress() || !owner_ || !checkpoint_ || !std::isfinite(checkpoint_->timeSeconds) ||
        checkpoint_->timeSeconds < 0) {
        return;
    }
    // Rounded down: 179 seconds are minute 2, so the reports from 120 to 179 lead to one call.
    const auto minute = static_cast<std::int64_t>(checkpoint_->timeSeconds / 60);
    // Tests for a difference, not an increase, so a seek back from minute 40 to minute 10 is saved
    // as well.
    if (lastCheckpointMinute_ != minute) {
        lastCheckpointMinute_ = minute;
        configuration_.services.checkpoint(*request.get(), *owner_, minute);
    }
}

} // namespace Vantrel
