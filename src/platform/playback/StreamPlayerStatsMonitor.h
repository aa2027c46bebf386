#pragma once

// Keeps the statistics snapshot of one player load current. What the player and the stream
// proxy push (variant switches, keep-up, rate changes, media segments, errors) and the network
// path land as they happen; a sample reads the rest: at once when asked, and once a second while
// the statistics are shown and the application is active. Every source is injected, so the
// rules run without a player. Each monitoring run has a generation and follows one load (the
// "item", the driver's load number): whatever belongs to an earlier run or load is dropped.
// Create, use and destroy the monitor on the main executor.

#include "client/playback/statistics/MacPlaybackAudioOutputMonitor.h"
#include "client/playback/statistics/MainExecutorPoster.h"
#include "client/playback/statistics/StreamPlayerNetworkContextMonitor.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "client/playback/statistics/StreamPlayerTrackFormatEvidence.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Architecture {
class Executor;
}

namespace Vantrel {

class StreamPlayerStatsMonitor {
public:
    using Date = std::chrono::system_clock::time_point;
    /// Runs `fire` on the main executor after the delay unless the returned cancel came first.
    using Schedule = std::function<std::function<void()>(std::chrono::nanoseconds delay, std::function<void()> fire)>;
    /// Reads the formats of the tracks through the loader; runs off the main executor. Reports
    /// partial evidence through the progress callback and stops early once the cancellation
    /// says so.
    using TrackFormatReader = std::function<std::optional<StreamPlayerTrackFormatEvidence>(
        const std::vector<StreamPlayerFormatTrack>&, const StreamPlayerFormatLoader&,
        const StreamPlayerTrackFormatEvidence::Progress&, const StreamPlayerCancellation&)>;

    /// What a sample reads of the player: values the player keeps current, read without waiting.
    struct PlayerReading {
        /// The load the player has now; 0 for none.
        std::uint64_t item = 0;
        bool isReady = false;
        StreamPlayerStatsSnapshot::Size presentationSize;
        StreamPlayerStatsSnapshot::PlaybackState playbackState = StreamPlayerStatsSnapshot::PlaybackState::unknown;
        double position = 0;
        std::vector<StreamPlayerDiagnosticSnapshot::Range> loadedRanges;
        std::optional<std::string> audioTrackName;
        std::optional<std::string> audioLanguage;
        std::vector<std::string> audioCodecTypes;
        /// The player has sound to play but no audio output could be opened (no sound device):
        /// the output route reads so.
        bool lacksAudioOutput = false;
        /// The quality cap the player plays under; none: no cap.
        std::optional<StreamPlayerStatsSnapshot::Size> maximumResolution;
        /// Throughput of the last media request (bits per second), frames dropped and stalls of
        /// the load.
        std::optional<double> observedBitrate;
        std::optional<std::int64_t> droppedFrames;
        std::optional<std::int64_t> stalls;
        /// The playing video and audio tracks, whose formats are read, and the audio choice.
        std::vector<StreamPlayerFormatTrack> formatTracks;
        std::int64_t audioSelection = 0;
        /// What the player says of each track's format, by track id.
        std::map<std::int64_t, std::vector<StreamPlayerFormatDescription>> formatDescriptions;
    };

    struct SystemMetrics {
        StreamPlayerStatsSnapshot::ThermalState thermalState = StreamPlayerStatsSnapshot::ThermalState::unknown;
        std::optional<bool> lowPowerMode;
    };

    struct Sources {
        std::function<PlayerReading()> player;
        std::function<SystemMetrics()> systemMetrics;
        std::function<Date()> now = [] { return std::chrono::system_clock::now(); };
        /// Empty: a task sleeping on the continuous clock.
        Schedule schedule;
        /// Empty: the network path is not watched.
        StreamPlayerNetworkContextMonitor::StartMonitoring networkWatch;
        /// Empty: no audio route.
        MacPlaybackAudioOutputMonitor::Reader audioReader;
        MacPlaybackAudioOutputMonitor::Subscribe audioSubscribe;
        /// Empty: `StreamPlayerTrackFormatEvidence::read`.
        TrackFormatReader trackFormatReader;
        std::chrono::nanoseconds trackFormatTimeout = std::chrono::seconds(3);
        /// Where track formats are read; null: the global executor.
        Architecture::Executor* readExecutor = nullptr;
    };

    /// The default timer: a task sleeping on the continuous clock, then `fire` on the main
    /// executor.
    static std::function<void()> sleepThenOnMain(std::chrono::nanoseconds delay, std::function<void()> fire);

    explicit StreamPlayerStatsMonitor(Sources sources);
    ~StreamPlayerStatsMonitor();
    StreamPlayerStatsMonitor(const StreamPlayerStatsMonitor&) = delete;
    StreamPlayerStatsMonitor& operator=(const StreamPlayerStatsMonitor&) = delete;

    const StreamPlayerStatsSnapshot& snapshot() const noexcept { return snapshot_; }
    std::uint64_t generation() const noexcept { return generation_; }
    bool isVisible() const noexcept { return isVisible_; }
    bool isSceneActive() const noexcept { return isSceneActive_; }

    /// Called after the snapshot changed (never for an equal value). Cleared by `stop()`.
    std::function<void(const StreamPlayerStatsSnapshot&)> onSnapshotChange;
    /// Called with a player error's domain ("http", "url", "other"), code and date. Cleared by
    /// `stop()`.
    std::function<void(const std::string& domain, std::int64_t code, Date date)> onPlaybackError;

    /// Begins monitoring the load, or with the load already followed just samples. A streamed
    /// source has its network path watched.
    void start(std::uint64_t item, StreamPlayerStatsSnapshot::PlaybackSource source);
    /// Ends monitoring: a new generation, hooks and dates cleared, the snapshot emptied.
    /// Visibility and scene activity stay.
    void stop();
    void sample();
    void setVisible(bool visible);
    void setSceneActive(bool active);
    bool accepts(std::uint64_t generation, std::uint64_t item) const;

    // What the player pushes, for the load `item`; dropped for any other load.

    /// The player moved from one variant to another (from none: its first).
    void variantSwitched(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& from,
                         const StreamPlayerStatsVariant& to, Date date, bool didSucceed);
    /// Playback is likely to keep up; the first time with the time it took since the load.
    void keptUp(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& variant, Date date,
                std::optional<double> initialSeconds);
    void rateChanged(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& variant, Date date);
    void segmentCompleted(std::uint64_t item, const StreamPlayerSegmentObservation& observation);
    void errorOccurred(std::uint64_t item, const std::string& domain, std::int64_t code, Date date);

private:
    struct Anchor {
        StreamPlayerStatsMonitor* monitor;
    };
    struct FormatRead;

    void store(const StreamPlayerStatsSnapshot& value);
    template <class Change>
    void write(Change change);
    bool acceptsEvent(std::uint64_t item) const;
    void afterEvent();
    void updateSampling();
    void sampleTick(std::uint64_t generation, std::uint64_t item);
    void applyVariant(const std::optional<StreamPlayerStatsVariant>& variant, Date date, bool didSucceed,
                      bool refreshTrackFormats);
    void applyNetworkContext(StreamPlayerNetworkContext context, std::uint64_t generation);
    void invalidateTrackFormats();
    void sampleTrackFormats(const PlayerReading& reading);
    void formatProgress(const std::shared_ptr<FormatRead>& read, const StreamPlayerTrackFormatEvidence& evidence);
    void formatFinished(const std::shared_ptr<FormatRead>& read,
                        const std::optional<StreamPlayerTrackFormatEvidence>& evidence);
    bool formatStillFits(const FormatRead& read) const;

    Sources sources_;
    StreamPlayerStatsSnapshot snapshot_;
    StreamPlayerNetworkContextMonitor networkContext_;
    MacPlaybackAudioOutputMonitor audioOutput_;
    bool audioOutputStarted_ = false;
    std::uint64_t item_ = 0;
    StreamPlayerStatsSnapshot::PlaybackSource source_ = StreamPlayerStatsSnapshot::PlaybackSource::unknown;
    std::uint64_t generation_ = 1;
    bool isVisible_ = false;
    bool isSceneActive_ = true;
    std::optional<Date> lastVariantDate_;
    std::optional<Date> lastSwitchDate_;
    std::optional<Date> lastErrorDate_;
    std::optional<Date> lastSegmentDate_;
    std::function<void()> cancelSampling_;

    // Track formats: one read per observation (a set of tracks with one audio choice).
    std::uint64_t formatObservation_ = 1;
    std::optional<std::vector<std::int64_t>> formatTrackIDs_;
    std::optional<std::int64_t> formatAudioSelection_;
    bool formatWasAttempted_ = false;
    bool formatDidExpire_ = false;
    std::shared_ptr<FormatRead> formatRead_;
    std::function<void()> cancelFormatDeadline_;

    std::shared_ptr<Anchor> anchor_;
    /// The format read's progress and outcome reach the main executor through it, never after
    /// the monitor.
    MainExecutorPoster poster_;
};

} // namespace Vantrel
