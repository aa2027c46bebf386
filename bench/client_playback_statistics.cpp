// One statistics turn, as the player does it every second of playback: fold a diagnostic reading
// into the experience tracker, merge its figures into the snapshot, write the diagnostics map and
// build every row in the current locale. The reference is copying the snapshot, the least any
// turn does. The ratio says how many snapshot copies one turn costs.
#include "client/playback/statistics/StreamPlayerStatsExperience.h"
#include "client/playback/statistics/StreamPlayerStatsSnapshot.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <boost/uuid/uuid.hpp>

using namespace Vantrel;

namespace {

/// A snapshot as the monitor fills it while a 4K stream plays over Wi-Fi.
StreamPlayerStatsSnapshot playingSnapshot()
{
    StreamPlayerStatsSnapshot s;
    StreamPlayerStatsVariant variant;
    variant.width = 3840;
    variant.height = 2160;
    variant.frameRate = 23.976;
    variant.peakBitrate = 16800000;
    variant.videoCodecTypes = {"hvc1.2.4.L153.B0"};
    variant.videoRange = StreamPlayerStatsVariant::VideoRange::pq;
    s.variant = variant;
    s.presentationSize = {3840, 2160};
    s.audioTrackName = "English (Dolby Digital Plus 5.1)";
    s.audioCodecTypes = {"ec-3"};
    s.outputRoute = "Built-in Audio Analog Stereo";
    s.audioRouteType = StreamPlayerStatsSnapshot::AudioRouteType::speaker;
    s.playbackState = StreamPlayerStatsSnapshot::PlaybackState::playing;
    s.bufferSeconds = 28.4;
    s.observedBitrate = 48000000;
    s.droppedFrames = 2;
    s.stalls = 0;
    s.videoFormat = StreamPlayerVideoFormatEvidence{{"hvc1"}, StreamPlayerStatsVariant::VideoRange::pq, {}};
    s.thermalState = StreamPlayerStatsSnapshot::ThermalState::nominal;
    s.lowPowerMode = false;
    s.deviceNetworkInterface = StreamPlayerNetworkContext::wifi;
    StreamPlayerSegmentObservation segment;
    segment.segmentDuration = 6;
    // The ratio on the next line is not computed from this value: 1.2 s of request for a 6 s
    // segment is 1.2 / 6 = 0.2. Change the three figures together, or the reading contradicts
    // itself.
    segment.requestDuration = 1.2;
    segment.downloadDurationRatio = 0.2;
    segment.isCellular = false;
    segment.isExpensive = false;
    segment.isConstrained = false;
    segment.networkProtocol = StreamPlayerSegmentObservation::NetworkProtocol::http1_1;
    s.segmentObservation = segment;
    s.mediaRequestAgeSeconds = 1.4;
    s.preferredMaximumWidth = 0;
    s.preferredMaximumHeight = 0;
    s.preferredPeakBitrate = 0;
    // Copied from the playing variant, so the switch from 1080p to 2160p differs only in size and
    // peak bitrate, while codec, frame rate and range stay equal on both sides.
    StreamPlayerStatsVariant before = variant;
    before.width = 1920;
    before.height = 1080;
    before.peakBitrate = 8000000;
    s.lastVariantSwitchFrom = before;
    s.lastVariantSwitchTo = variant;
    s.lastVariantSwitchAgeSeconds = 42;
    s.playbackSource = StreamPlayerStatsSnapshot::PlaybackSource::streaming;
    s.startupReadySeconds = 1.2;
    return s;
}

// Only the position varies between readings; status, buffer and generation stay fixed, so each
// turn sees the same steady playback.
StreamPlayerDiagnosticSnapshot reading(double position)
{
    StreamPlayerDiagnosticSnapshot r;
    r.preparationGeneration = 1;
    r.positionSeconds = position;
    r.timeControlStatus = StreamPlayerPlaybackTimeControlStatus::playing;
    r.playerStatus = StreamPlayerDiagnosticSnapshot::Status::ready;
    r.itemStatus = StreamPlayerDiagnosticSnapshot::Status::ready;
    r.hasEstablishedPlayback = true;
    r.bufferAheadSeconds = 28.4;
    return r;
}

void BM_StatisticsTurn(benchmark::State& state)
{
    const StreamPlayerStatsSnapshot sampled = playingSnapshot();
    StreamPlayerStatsExperience experience;
    // The session is opened and its first frame recorded before the timing starts. Both calls
    // carry the same identifier, a UUID whose first byte is 1 and whose other bytes are zero.
    experience.begin(boost::uuids::uuid{{1}}, 0);
    experience.recordFirstFrame(boost::uuids::uuid{{1}}, 1.4, false);
    // The clock starts after the first frame at 1.4 and goes up before each reading, so the first
    // turn runs at 11. The same number serves as playback position, so media time and clock time
    // advance in step.
    double now = 10;
    std::size_t rows = 0;
    for (auto _ : state) {
        now += 1;
        experience.observe(reading(now), 1, now);
        // The sampled snapshot is const and each turn merges into a new one, so nothing piles up
        // in it. Only the tracker carries state from one turn to the next.
        const StreamPlayerStatsSnapshot merged = experience.applying(sampled, now);
        benchmark::DoNotOptimize(merged.contextDiagnostics());
        const auto shown = merged.rows("en-US");
        // Overwritten each turn, so the counter reports the row count of the last one.
        rows = shown.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_StatisticsTurn);

void BM_SnapshotCopy(benchmark::State& state)
{
    const StreamPlayerStatsSnapshot sampled = playingSnapshot();
    for (auto _ : state) {
        // The copy lives for one iteration, so the time covers its destruction as well as its
        // construction.
        StreamPlayerStatsSnapshot copy = sampled;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SnapshotCopy);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the functions registered with BENCHMARK. This pair has no goal, so
    // std::nullopt stands in its place.
    return BenchSupport::runWithRatios(argc, argv, {{"BM_StatisticsTurn", "BM_SnapshotCopy", std::nullopt}});
}
