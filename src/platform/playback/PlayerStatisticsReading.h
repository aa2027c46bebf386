#pragma once

// What the libmpv driver's statistics read of the current load: the values mpv reports for
// them (the picture's size and transfer, the frame drop counters, the cache's ranges), what the
// proxy served (the master's stream entries, the last media request's throughput) and the
// variant the statistics were told plays. From these and the core's facts of the load (`Load`)
// it makes the `time` value and the monitor's reading, and tells when the playing variant
// switched. Nothing here reaches mpv or the monitor: the core hands what it says on.
//
// Threads: the main executor only, as the core that owns it.

#include "client/playback/MacPlaybackQuality.h"
#include "client/playback/MacPlaybackStatistics.h"
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"
#include "platform/playback/PlayerTimeControl.h"
#include "platform/playback/PlayerTrackRows.h"
#include "platform/playback/StreamPlayerStatsMonitor.h"
#include "platform/streaming/LoopbackStreamProxy.h"
#include "platform/streaming/PlaylistRewriter.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class PlayerStatisticsReading {
public:
    /// What the readings carry of the load that the core holds, as it stands at the call.
    struct Load {
        std::uint64_t item = 0;
        /// Ready and not failed.
        bool ready = false;
        PlayerTimeControl::State control = PlayerTimeControl::State::unknown;
        double position = 0;
        double duration = 0;
        std::int64_t stalls = 0;
        /// The quality cap the member chose.
        std::optional<MacPlaybackQuality> cap;
        /// The audio track chosen and its row's title, when it has a row.
        std::int64_t audioID = 0;
        std::optional<std::string> audioRowTitle;
        /// The load has sound and no audio output plays it.
        bool lacksAudioOutput = false;
        /// mpv's tracks and the video track chosen (0: mpv's first).
        const std::vector<MpvTrack>* tracks = nullptr;
        std::int64_t chosenVideoID = 0;
    };

    /// The playing variant changed: what the statistics were told before, and the new one.
    struct VariantSwitch {
        std::optional<StreamPlayerStatsVariant> from;
        StreamPlayerStatsVariant to;
    };

    /// A new load: nothing of the one before counts.
    void reset() { *this = PlayerStatisticsReading{}; }

    /// mpv's `video-params`: the decoded picture's size (0 when none) and `gamma`.
    void pictureReported(double width, double height, std::string gamma);
    bool pictureShown() const { return width_ > 0 && height_ > 0; }
    /// mpv's `frame-drop-count` and `decoder-frame-drop-count`.
    void framesDropped(std::int64_t count) { frameDrops_ = count; }
    void framesDroppedByTheDecoder(std::int64_t count) { decoderFrameDrops_ = count; }
    /// mpv's `demuxer-cache-state`'s seekable ranges.
    void cacheRangesReported(std::vector<StreamPlayerDiagnosticSnapshot::Range> ranges) { ranges_ = std::move(ranges); }
    /// The proxy served the load's master with these stream entries.
    void variantsServed(std::vector<PlaylistVariantEntry> entries) { variants_ = std::move(entries); }
    /// The proxy served a media request of `bytes` in `seconds`.
    void transferred(std::uint64_t bytes, double seconds);

    /// The variant the statistics were told plays.
    const std::optional<StreamPlayerStatsVariant>& reportedVariant() const { return reported_; }
    /// The stream entry of the variant playing: the entry at the playing video track's place
    /// among the video tracks, when its declared size is the track's.
    std::optional<StreamPlayerStatsVariant> playingVariant(const std::vector<MpvTrack>& tracks,
                                                           std::int64_t chosenVideoID) const;
    /// The playing variant, when it differs from the one told and its pictures show (the decoder
    /// reports its size): from now on it is the one told.
    std::optional<VariantSwitch> variantSwitched(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID);

    /// The `time` value (without the monitor's snapshot).
    MacPlaybackStatistics statistics(const Load& load) const;
    /// What the monitor reads.
    StreamPlayerStatsMonitor::PlayerReading reading(const Load& load) const;

    /// A media segment the proxy served at `now`, as the statistics observe it; `metered`: the
    /// network counts as costly (cellular).
    static std::optional<StreamPlayerSegmentObservation> segmentObservation(const StreamRequestOutcome& outcome,
                                                                            std::chrono::system_clock::time_point now,
                                                                            bool metered);
    /// The monitor's sources: `player` and the driver's timer, and this computer's own for what
    /// `given` leaves empty (the thermal zones and the power profile, asked once off the main
    /// executor; the network path; the sound server).
    static StreamPlayerStatsMonitor::Sources sourcesOf(StreamPlayerStatsMonitor::Sources given,
                                                       std::function<StreamPlayerStatsMonitor::PlayerReading()> player,
                                                       StreamPlayerStatsMonitor::Schedule schedule);
    /// Where a load's media comes from: a download, a stream over http(s), or neither.
    static StreamPlayerStatsSnapshot::PlaybackSource playbackSourceOf(const std::string& url, bool isLocal);

private:
    std::vector<PlaylistVariantEntry> variants_;
    std::optional<StreamPlayerStatsVariant> reported_;
    double width_ = 0;
    double height_ = 0;
    std::string gamma_;
    std::int64_t frameDrops_ = 0;
    std::int64_t decoderFrameDrops_ = 0;
    std::vector<StreamPlayerDiagnosticSnapshot::Range> ranges_;
    double throughput_ = 0;
};

} // namespace Vantrel
