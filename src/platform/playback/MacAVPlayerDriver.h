#pragma once

// The player driver over libmpv: one mpv handle per driver, made on the first load (or taken
// from one made ahead on the pool, `prepareHandle`) and kept until `stop()`; mpv's events are drained on the main executor and checked against the handle
// and the load they belong to, so nothing of an earlier load or of a stopped player is
// reported. A stream's completion and failures also weigh what the loopback proxy answered the
// player (`StreamOutcomeFanout`). With statistics, one `StreamPlayerStatsMonitor` per driver
// follows each load; `time` carries its snapshot. Player messages go only to `PlayerLog`.
// libmpv stays inside the .cpp.

#include "client/playback/MacPlaybackDriving.h"
#include "platform/playback/DisplaySleepInhibiting.h"
#include "platform/playback/StreamPlayerStatsMonitor.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct mpv_handle;

namespace Vantrel {

class StreamOutcomeFanout;

class MacAVPlayerDriver final : public MacPlaybackDriving {
public:
    /// Runs `fire` on the main executor after the delay unless the returned cancel came first.
    using Schedule = std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)>;

    struct Options {
        /// No video or audio output (tests and headless runs).
        bool withoutOutputs = false;
        /// The picture goes to a view of the application (`videoCore()`), not to a window of
        /// mpv's own.
        bool rendersIntoView = false;
        /// The picture fills its view and is cropped, keeping its aspect ratio (mpv's
        /// `panscan=1`); otherwise it is fitted and letterboxed.
        bool fillsView = false;
        /// Every load plays again from its start at its end, inside mpv (`loop-file=inf`): no
        /// `completed` is sent. mpv unloads a file that ended, so a seek after the end fails.
        bool loopsFile = false;
        /// mpv pauses by itself when its cache runs dry (its `cache-pause`). Off only in tests: mpv
        /// then never pauses for the cache, as after some loads it does not by itself, and the
        /// driver alone tells the stall.
        bool pausesForCache = true;
        /// What mpv plays the sound through (its `ao` list and `audio-device`) when not its own
        /// choice (or none, with `withoutOutputs`).
        std::string audioOutput;
        std::string audioDevice;
        /// How long a load may take to become ready.
        std::chrono::nanoseconds readinessTimeout = std::chrono::seconds(30);
        /// With `rendersIntoView`: how long a load waits for the view's video output (its
        /// render context) before it fails as timed out. mpv cannot start a picture without one.
        std::chrono::nanoseconds videoOutputTimeout = std::chrono::seconds(10);
        /// The timer of every wait of the driver (readiness, `time` ticks, seeks); empty: a task
        /// sleeping on the continuous clock.
        Schedule schedule;
        /// Off for a plain player (the trailer preview): no `time`, no tracks, no qualities.
        bool collectsStatistics = true;
        /// How often `time` is sent while the player waits for data.
        std::chrono::nanoseconds statisticsWaitingInterval = std::chrono::seconds(1);
        /// How long a seek may take to restart playback.
        std::chrono::nanoseconds seekTimeout = std::chrono::seconds(10);
        /// Keeps the screen awake while playing (through `displaySleep`).
        bool preventsDisplaySleep = false;
        /// Empty: the desktop's screen saver on the session bus.
        std::shared_ptr<DisplaySleepInhibiting> displaySleep;
        /// Where the proxy's answers to the player come from; null: the process's fan-out.
        StreamOutcomeFanout* outcomes = nullptr;
        /// The statistics monitor's sources besides the player; an empty one takes this
        /// computer's own (thermal zones, the power profile, the network path, the sound
        /// server) and the driver's timer.
        StreamPlayerStatsMonitor::Sources statisticsSources;
    };

    /// What to play: the address the player opens, whether it is a file on this computer, and
    /// the stream registrations the proxy serves it under.
    struct Source {
        std::string url;
        bool isLocal = false;
        std::vector<boost::uuids::uuid> registrationIDs{};
        /// A separate audio stream played with `url` (a video-site trailer's).
        std::optional<std::string> audioURL{};
        /// Where playback ends, in seconds, when before the media's own end.
        std::optional<double> endSeconds{};
    };

    MacAVPlayerDriver();
    explicit MacAVPlayerDriver(Options options);
    ~MacAVPlayerDriver() override;

    /// How many of the drivers' mpv handles exist: made and not yet destroyed. A handle
    /// outlives its driver while mpv joins its threads on the pool, so this is what tells
    /// that every player has finished writing.
    static std::size_t openPlayerHandles();
    /// Starts making, on the pool, the mpv handle a driver of these options makes at its first
    /// load: the next such driver to load while the returned holder lives takes it instead of
    /// making one (waiting for it if it is being made then). Letting go of the holder gives up a
    /// handle nobody took. Main executor.
    static std::shared_ptr<void> prepareHandle(const Options& options);
    MacAVPlayerDriver(const MacAVPlayerDriver&) = delete;
    MacAVPlayerDriver& operator=(const MacAVPlayerDriver&) = delete;

    void setEventHandler(EventHandler handler) override;
    /// Opens the prepared playback's `playerURL`, or its video-site trailer item (a video stream
    /// with its audio stream and end) when it carries one.
    void load(const MacPreparedPlayback& prepared, bool isLive) override;
    void load(const Source& source, bool isLive);
    void stop() override;
    void play(double rate) override;
    void pause() override;
    double currentTime() const override;
    Architecture::Task<bool> seek(double seconds) override;
    void setStatisticsVisible(bool visible) override;
    MacPlaybackPlayerReading playerReading() const override;
    /// Whether the application is active (the desktop's application state); the statistics are
    /// sampled only while it is.
    void setApplicationActive(bool active);

    /// With `rendersIntoView`: the mpv core a view draws the picture from, shared so that it
    /// outlives the view's render context (the core goes when its last holder lets go); null
    /// without a player.
    std::shared_ptr<mpv_handle> videoCore() const;
    /// The view made its render context for `videoCore()`: a load waiting for it is sent to mpv,
    /// and a picture mpv gave up on for want of one is started again.
    void videoOutputAttached();
    /// The view let go of its render context for `videoCore()`: the next load waits for a new one.
    void videoOutputDetached();
    /// The current load once its pictures are configured, so the frames drawn from now on are
    /// its own; none before (or without a player).
    std::optional<std::uint64_t> loadShowingVideo() const;

    std::vector<MacPlaybackTrack> audioTracks() const override;
    std::vector<MacPlaybackTrack> subtitleTracks() const override;
    std::vector<MacPlaybackQuality> videoQualities() const override;
    std::optional<MacPlaybackQuality> selectedVideoQuality() const override;
    MacPlaybackSelectionPreferences selection() const override;
    void apply(const MacPlaybackSelectionPreferences& preferences) override;
    void selectAudio(const std::string& id) override;
    void selectSubtitle(const std::optional<std::string>& id) override;
    void selectVideoQuality(const std::optional<MacPlaybackQuality>& quality) override;
    /// Forward: an exact seek by one frame's duration (mpv's own frame step would play for a
    /// moment); back: mpv's step back. Either pauses first.
    void stepFrame(bool forward) override;
    /// Lifts every cue mpv places (text cues, styled ones and, where mpv places them, picture
    /// cues) by `share` of the view's height (at most half), kept for this player's later
    /// handles too; 0 puts them back in their usual place. mpv moves cues by whole hundredths
    /// (its `sub-pos`) of the view's height less the cue's own height, so a cue no taller than
    /// the lift rises by at least `share`, a short one a little more. `placed` runs on the main
    /// executor once mpv draws the cues there, at once when there is no handle; it never runs
    /// when the handle goes first.
    void liftSubtitles(double share, std::function<void()> placed = {});
    /// Kept for the driver's later players too.
    void setVolume(double level) override;
    void setMuted(bool muted) override;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace Vantrel
