#pragma once

// The application's one playback coordinator: turns every Play into a session that is
// prepared through the playback services, played by one player driver, watched by watchdogs,
// recovered once, checkpointed once per minute reached and told apart from every earlier
// session, so a late answer of an old session never touches the new one. Main executor only;
// no Qt. Its observable fields change only when their value changes.

#include "architecture/core/Clock.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/playback/MacPlaybackDriving.h"
#include "client/playback/MacPlaybackRequest.h"
#include "client/playback/MacPlaybackServices.h"
#include "client/playback/StreamPlayerRecovery.h"
#include "client/playback/TrailerPlayback.h"
#include "client/playback/statistics/StreamPlayerStatsExperience.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class MacPreparedPlayback;

/// What the coordinator needs of the rest of the application: the playback services.
using MacPlaybackCoordinatorServices = MacPlaybackServices;

/// The playback window as the coordinator drives it; a no-op until the window exists.
class MacPlaybackWindowPresenting {
public:
    virtual ~MacPlaybackWindowPresenting() = default;
    virtual void present() = 0;
    /// Closes the window without stopping playback again.
    virtual void closeWithoutStoppingPlayback() = 0;
};

/// The machine's sleep and wake as playback sees them. While it delays sleep, the system waits
/// (briefly) before sleeping until the sleep handler has returned, so progress is saved first.
class MacPlaybackSleepObserving {
public:
    virtual ~MacPlaybackSleepObserving() = default;
    /// Held while a playback session exists.
    virtual void setDelaysSleep(bool delays) = 0;
    /// No handler is called after this.
    virtual void stop() = 0;
};

class MacPlaybackCoordinator final : public std::enable_shared_from_this<MacPlaybackCoordinator> {
public:
    using UUID = boost::uuids::uuid;
    using Duration = std::chrono::nanoseconds;

    struct State {
        enum class Kind { failed, idle, preparing, ready, playing, paused, completed };
        Kind kind = Kind::idle;
        std::optional<MacPlaybackIssue> issue; // only for `failed`

        static State failed(MacPlaybackIssue issue) { return State{Kind::failed, std::move(issue)}; }
        static State of(Kind kind) { return State{kind, std::nullopt}; }
        friend bool operator==(const State& lhs, const State& rhs)
        {
            return lhs.kind == rhs.kind && lhs.issue == rhs.issue;
        }
    };

    struct Configuration {
        MacPlaybackCoordinatorServices services;
        /// Present the playback window on every start.
        bool automaticallyPresentsWindow = true;
        Duration startupTimeout = std::chrono::seconds(12);
        Duration liveWatchdogInterval = std::chrono::seconds(1);
        /// Every wait of the watchdogs and recoveries (the continuous clock in the application).
        std::shared_ptr<Architecture::Clock> clock;
        /// The wait before a live recovery; empty: a sleep on `clock`.
        std::function<Architecture::Task<void>(Duration)> waitForRecovery;
        /// A new driver for every session.
        std::function<std::shared_ptr<MacPlaybackDriving>()> makeDriver;
        /// Called as a session's preparation starts: begins what its driver will need (the
        /// player's own set-up) while the source is prepared. What it returns is held until
        /// the driver has loaded or the session ended. Empty: nothing is made ahead.
        std::function<std::shared_ptr<void>()> preparePlayer;
        /// Empty: no window.
        std::shared_ptr<MacPlaybackWindowPresenting> window;
        /// Whether the application is active (the diagnostics' scene); empty: always active.
        std::function<bool()> isApplicationActive;
        /// Watches the machine's sleep and wake, calling the two handlers on the main executor;
        /// used only with `automaticallyPresentsWindow` (the application's coordinator). Empty:
        /// sleep is not observed.
        std::function<std::shared_ptr<MacPlaybackSleepObserving>(std::function<void()> onSleep,
                                                                 std::function<void()> onWake)>
            observeSystemSleep;
    };

    static std::shared_ptr<MacPlaybackCoordinator> make(Configuration configuration);
    ~MacPlaybackCoordinator();
    MacPlaybackCoordinator(const MacPlaybackCoordinator&) = delete;
    MacPlaybackCoordinator& operator=(const MacPlaybackCoordinator&) = delete;

    // Observable state.
    Architecture::Observable<std::optional<MacPlaybackRequest>> request;
    Architecture::Observable<State> state{State::of(State::Kind::idle)};
    Architecture::Observable<MacPlaybackStatistics> statistics;
    Architecture::Observable<std::vector<MacPlaybackTrack>> audioTracks;
    Architecture::Observable<std::vector<MacPlaybackTrack>> subtitleTracks;
    Architecture::Observable<std::vector<MacPlaybackQuality>> videoQualities;
    Architecture::Observable<std::optional<MacPlaybackQuality>> selectedVideoQuality;
    /// The options of a video-site trailer's source, and the one playing.
    Architecture::Observable<std::vector<TrailerPlaybackOptionDescriptor>> providerQualities;
    Architecture::Observable<std::optional<std::string>> selectedProviderQualityID;
    Architecture::Observable<MacPlaybackSelectionPreferences> selection;
    Architecture::Observable<bool> isLocalPlayback{false};
    Architecture::Observable<float> playbackRate{1.0F};
    Architecture::Observable<bool> showsStatistics{false};
    /// The player view is in full screen.
    Architecture::Observable<bool> isFullScreen{false};
    /// The driver playing the current session, once its source is loaded; none otherwise. The
    /// player view shows its picture.
    Architecture::Observable<std::shared_ptr<MacPlaybackDriving>> player;

    /// Plays a request with a list to play next; a resumed request already on screen only
    /// brings the window forward.
    void play(MacPlaybackRequest request, std::vector<MacPlaybackRequest> upNext);
    /// Ends the current playback, saving its progress.
    void stop();
    /// Stops for good (once).
    void shutdown();
    void setOnCompletion(std::function<void(const MacPlaybackRequest&)> handler);

    /// The member's Play (the window's control, the desktop's media keys) while the playback
    /// plays or is paused. From here on the member means it to run, and the state reads
    /// `playing`, whether or not the player has media to play yet: a wait for media that follows,
    /// or one already going on, is watched as any stall.
    void resume();
    /// The member's Pause while the playback plays or is paused: it is meant to stand, so no
    /// stall is watched until the member plays again.
    void pause();
    void setPlaybackRate(float rate);
    bool canSeek() const;
    void seekBy(double seconds);
    void seekTo(double seconds);
    void selectAudio(const std::string& id);
    void selectSubtitle(const std::optional<std::string>& id);
    void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality);
    /// Plays a video-site trailer in another of its source's options, from where it stands; a
    /// failed switch is reported and playback goes on as it was.
    void selectProviderQuality(const std::string& id);
    void setShowsStatistics(bool shows);
    bool hasNextEpisode() const;
    void nextEpisode();
    bool canRetry() const;
    void retry();
    void startFromBeginning();
    void reportCurrentFailure();
    /// The player view shows its first frame.
    void rendererBecameReady(bool wasAlreadyReady);
    /// The player view entered or left full screen while showing `player`; heard only for the
    /// current player of a valid session.
    void fullScreenChanged(bool value, const MacPlaybackDriving* player);

    /// Before the machine sleeps: saves progress, stops the session's timers and pauses,
    /// remembering what played (or the live channel waiting for a retry).
    void prepareForSystemSleep();
    /// After wake: starts what was remembered afresh, for the same account only.
    void resumeAfterSystemWake();
    bool isSystemSleeping() const noexcept { return isSystemSleeping_; }

    /// The statistics with the session's experience figures folded in (unchanged without a
    /// session).
    MacPlaybackStatistics enrichedStatistics(const MacPlaybackStatistics& stats);

    /// Where the current stream would be restarted, in seconds (none for live TV).
    std::optional<double> recoveryPosition() const;
    /// The position the coordinator would resume this stream at.
    const std::optional<StreamPlayerRecoveryCheckpoint>& checkpoint() const noexcept { return checkpoint_; }

private:
    explicit MacPlaybackCoordinator(Configuration configuration);

    bool validSession() const;
    /// Whether the member's Play and Pause act: a valid session with a driver that plays or is
    /// paused (before, there is nothing to start by hand; after a failure or the end, nothing may).
    bool takesMembersTransport() const;
    bool isCurrent(std::uint64_t session) const;
    void begin(MacPlaybackRequest request, std::optional<double> resumeSeconds,
               std::optional<MacPlaybackSelectionPreferences> selection, bool autoplay);
    void retireCurrent(bool saveProgress);
    /// Stops the driver (after silencing it) and withdraws the source.
    void releaseDriverAndSource();
    void preparedArrived(std::shared_ptr<MacPreparedPlayback> prepared, std::uint64_t session);
    void receive(const MacPlaybackDriverEvent& event, std::uint64_t session);
    void playingChanged(bool isPlaying);
    void timeArrived(const MacPlaybackStatistics& stats);
    void readyToPlay(std::uint64_t session);
    void resumeSeekFinished(std::uint64_t session, bool landed);
    void performSeek(double seconds);
    void refreshTracks();
    void complete();
    void fail(MacPlaybackIssue issue);
    void scheduleStartupWatchdog(std::uint64_t session);
    void scheduleStallRecovery(std::uint64_t session);
    /// Judges, 12 s on, whether playback stayed within half a second of `stalledAt`.
    void armStallWatchdog(std::uint64_t session, double stalledAt);
    /// Where playback stands now: the driver's position, else the last time report.
    double positionNow() const;
    void recover();
    void scheduleLivePlaybackWatchdog(std::uint64_t session);
    void scheduleLiveRecovery(const MacPlaybackIssue& issue);
    void scheduleRenewal(std::uint64_t session);
    void swapInRenewedSource(std::shared_ptr<MacPreparedPlayback> renewed);
    void swapInProviderQuality(std::shared_ptr<MacPreparedPlayback> prepared, std::optional<double> position,
                               const MacPlaybackSelectionPreferences& carried);
    void updateCheckpoint(double seconds);
    void recordCheckpoint();
    /// `recordCheckpoint` from the driver's position, for the moments no time report brings
    /// (a pause, a failure, a stop, sleep).
    void recordCheckpointWhereItStands();
    void emitEvent(const std::string& name) const;
    void refreshStatistics();
    void recordRecoveryOutcome(const char* outcome);
    void updateSleepDelay();
    MacPlaybackSelectionPreferences currentSelection() const;
    /// Runs `body` on the main executor after `delay` on the configured clock unless the
    /// returned handle was cancelled first.
    Architecture::TaskHandle<void> after(Duration delay, std::function<void()> body);

    Configuration configuration_;
    std::function<void(const MacPlaybackRequest&)> onCompletion_;

    // The session.
    std::shared_ptr<MacPlaybackDriving> driver_;
    std::shared_ptr<MacPreparedPlayback> source_;
    std::uint64_t sessionCounter_ = 0;
    std::optional<std::uint64_t> sessionID_;
    std::optional<UUID> owner_;
    std::vector<MacPlaybackRequest> upNext_;
    std::optional<StreamPlayerRecoveryCheckpoint> checkpoint_;
    std::optional<std::int64_t> lastCheckpointMinute_;
    std::optional<double> resumeTarget_;
    bool intendsPlayback_ = false;
    bool isSeeking_ = false;
    bool hasStarted_ = false;
    bool hasObservedPlaybackAdvance_ = false;
    std::optional<double> progressObservationTime_;
    bool hasReportedFirstFrame_ = false;
    std::optional<MacPlaybackQuality> pendingVideoQuality_;
    bool isShutdown_ = false;

    // Tasks of the session, each cancelled by retirement.
    Architecture::TaskHandle<void> preparation_;
    /// What `preparePlayer` began for the session being prepared.
    std::shared_ptr<void> preparedPlayer_;
    Architecture::TaskHandle<void> seekTask_;
    std::optional<Architecture::TaskHandle<void>> renewal_;
    std::optional<Architecture::TaskHandle<void>> startupWatchdog_;
    std::optional<Architecture::TaskHandle<void>> stallWatchdog_;
    std::optional<Architecture::TaskHandle<void>> livePlaybackWatchdog_;
    std::optional<Architecture::TaskHandle<void>> liveRecoveryTask_;
    /// The live watchdog's check, which schedules its own next run.
    std::shared_ptr<std::function<void()>> liveWatchdogCheck_;

    // Statistics of the session.
    UUID attemptID_{};
    StreamPlayerStatsExperience statisticsExperience_;
    std::int64_t statisticsItemGeneration_ = 0;
    bool statisticsRecoveryPending_ = false;

    // Sleep and wake.
    struct SleepIntent {
        std::uint64_t session;
        bool wasPlaying;
    };
    struct PendingLiveWake {
        MacPlaybackRequest request;
        UUID owner;
        bool wasPlaying;
    };
    std::shared_ptr<MacPlaybackSleepObserving> sleepObserver_;
    bool isSystemSleeping_ = false;
    std::optional<SleepIntent> sleepIntent_;
    std::optional<PendingLiveWake> pendingLiveWake_;

    // Recovery.
    int recoveryAttempts_ = 0;
    std::uint64_t liveRecoveryID_ = 0;
    StreamPlayerLiveTVRecoveryState liveRecoveryState_;
};

} // namespace Vantrel
