#include "platform/playback/StreamPlayerStatsMonitor.h"

#include "architecture/runtime/Executor.h"

#include <gtest/gtest.h>

#include <map>

namespace Vantrel {
namespace {

using namespace std::chrono_literals;
using Monitor = StreamPlayerStatsMonitor;
using Snapshot = StreamPlayerStatsSnapshot;
using Date = Monitor::Date;

const Date epoch = Date(std::chrono::hours(24 * 365 * 50));

StreamPlayerStatsVariant variantOf(double height)
{
    StreamPlayerStatsVariant variant;
    variant.width = height * 16 / 9;
    variant.height = height;
    variant.peakBitrate = height * 1000;
    return variant;
}

StreamPlayerSegmentObservation segmentAt(Date completedAt)
{
    StreamPlayerSegmentObservation observation;
    observation.completedAt = completedAt;
    observation.segmentDuration = 3;
    observation.requestDuration = 0.5;
    observation.downloadDurationRatio = 0.5 / 3;
    return observation;
}

/// A monitor over a player, a clock, timers and a track-format reader the test controls. Reads
/// and their results run on the test's own loop.
struct MonitorHarness {
    Architecture::RunLoop loop;
    Architecture::ScopedMainExecutor main{loop};
    Date now = epoch;
    Monitor::PlayerReading player;
    struct Timer {
        std::chrono::nanoseconds delay;
        std::function<void()> fire;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Timer>> timers;
    int samples = 0;
    int reads = 0;
    /// What the next read gives.
    std::optional<StreamPlayerTrackFormatEvidence> evidence;
    std::vector<Snapshot> changes;
    std::vector<std::tuple<std::string, std::int64_t, Date>> errors;
    std::function<void(StreamPlayerNetworkContext)> network;
    std::unique_ptr<Monitor> monitor;

    MonitorHarness()
    {
        player.item = 7;
        player.isReady = true;
        player.presentationSize = {1280, 720};
        player.playbackState = Snapshot::PlaybackState::playing;
        player.observedBitrate = 4e6;
        player.droppedFrames = 2;
        player.stalls = 1;
        player.formatTracks = {{StreamPlayerFormatDescription::video, 1}, {StreamPlayerFormatDescription::sound, 2}};
        player.audioSelection = 2;
        evidence = StreamPlayerTrackFormatEvidence{StreamPlayerVideoFormatEvidence{{"avc1"}, {}, std::nullopt}, std::nullopt};

        Monitor::Sources sources;
        sources.player = [this] {
            ++samples;
            return player;
        };
        sources.systemMetrics = [] { return Monitor::SystemMetrics{Snapshot::ThermalState::fair, false}; };
        sources.now = [this] { return now; };
        sources.schedule = [this](std::chrono::nanoseconds delay, std::function<void()> fire) {
            auto timer = std::make_shared<Timer>(Timer{delay, std::move(fire)});
            timers.push_back(timer);
            return std::function<void()>([timer] { timer->cancelled = true; });
        };
        sources.networkWatch = [this](StreamPlayerNetworkContextMonitor::UpdateHandler handler) {
            network = handler;
            return StreamPlayerNetworkContextMonitor::Cancel([this] { network = nullptr; });
        };
        sources.trackFormatReader = [this](const std::vector<StreamPlayerFormatTrack>&, const StreamPlayerFormatLoader&,
                                           const StreamPlayerTrackFormatEvidence::Progress&,
                                           const StreamPlayerCancellation& cancelled) {
            ++reads;
            return cancelled() ? std::nullopt : evidence;
        };
        sources.readExecutor = &loop;
        monitor = std::make_unique<Monitor>(std::move(sources));
    }
    ~MonitorHarness()
    {
        monitor.reset();
        loop.runUntilIdle();
    }

    void start(Snapshot::PlaybackSource source = Snapshot::PlaybackSource::streaming)
    {
        monitor->start(player.item, source);
        hook();
    }
    void hook()
    {
        monitor->onSnapshotChange = [this](const Snapshot& snapshot) { changes.push_back(snapshot); };
        monitor->onPlaybackError = [this](const std::string& domain, std::int64_t code, Date date) {
            errors.emplace_back(domain, code, date);
        };
    }
    /// The timers with this delay that are still set.
    std::vector<std::shared_ptr<Timer>> pending(std::chrono::nanoseconds delay) const
    {
        std::vector<std::shared_ptr<Timer>> found;
        for (const auto& timer : timers) {
            if (timer->delay == delay && !timer->cancelled) {
                found.push_back(timer);
            }
        }
        return found;
    }
    void fire(std::chrono::nanoseconds delay)
    {
        for (const auto& timer : pending(delay)) {
            timer->cancelled = true;
            timer->fire();
        }
    }
    const Snapshot& snapshot() const { return monitor->snapshot(); }
};

TEST(StatisticsMonitor, StartSamplesAtOnceAndStopForgetsTheLoad)
{
    MonitorHarness h;
    h.start();
    EXPECT_EQ(h.snapshot().playbackSource, Snapshot::PlaybackSource::streaming);
    EXPECT_EQ(h.snapshot().presentationSize, (Snapshot::Size{1280, 720}));
    EXPECT_EQ(h.snapshot().thermalState, Snapshot::ThermalState::fair);
    EXPECT_EQ(h.snapshot().lowPowerMode, false);
    EXPECT_EQ(h.snapshot().playbackState, Snapshot::PlaybackState::playing);
    // No cap and no other limits on a stream: zero, not unknown.
    EXPECT_EQ(h.snapshot().preferredMaximumWidth, 0.0);
    EXPECT_EQ(h.snapshot().preferredPeakBitrateExpensive, 0.0);
    // The player's own figures only while someone looks.
    EXPECT_EQ(h.snapshot().observedBitrate, std::nullopt);
    EXPECT_TRUE(h.network); // a stream's network path is watched

    // The same load again keeps the hooks and just samples.
    const auto generation = h.monitor->generation();
    h.player.presentationSize = {640, 360};
    h.monitor->start(7, Snapshot::PlaybackSource::streaming);
    EXPECT_EQ(h.monitor->generation(), generation);
    EXPECT_EQ(h.changes.back().presentationSize, (Snapshot::Size{640, 360}));

    h.monitor->stop();
    EXPECT_NE(h.monitor->generation(), generation);
    EXPECT_EQ(h.snapshot(), Snapshot{});
    EXPECT_FALSE(h.monitor->onSnapshotChange);
    EXPECT_FALSE(h.monitor->onPlaybackError);
    EXPECT_FALSE(h.network);

    // A file is not watched for the network; its limits are unknown.
    h.start(Snapshot::PlaybackSource::download);
    EXPECT_FALSE(h.network);
    EXPECT_EQ(h.snapshot().preferredMaximumWidth, std::nullopt);
    // No load: nothing at all.
    h.monitor->start(0, Snapshot::PlaybackSource::streaming);
    EXPECT_EQ(h.snapshot(), Snapshot{});
}

TEST(StatisticsMonitor, SamplesEverySecondOnlyWhileShownAndActive)
{
    MonitorHarness h;
    h.start();
    EXPECT_TRUE(h.pending(1s).empty());
    h.monitor->setVisible(true);
    ASSERT_EQ(h.pending(1s).size(), 1u);
    EXPECT_EQ(h.snapshot().observedBitrate, 4e6);
    EXPECT_EQ(h.snapshot().droppedFrames, 2);
    EXPECT_EQ(h.snapshot().stalls, 1);

    h.player.stalls = 2;
    h.fire(1s);
    EXPECT_EQ(h.snapshot().stalls, 2);
    EXPECT_EQ(h.pending(1s).size(), 1u); // and on

    h.monitor->setSceneActive(false);
    EXPECT_TRUE(h.pending(1s).empty());
    h.player.stalls = 3;
    h.monitor->sample();
    EXPECT_EQ(h.snapshot().stalls, 2); // figures are not taken while inactive
    h.monitor->setSceneActive(true); // samples at once
    EXPECT_EQ(h.snapshot().stalls, 3);
    EXPECT_EQ(h.pending(1s).size(), 1u);

    // The player moved to another load: the next turn stops monitoring.
    h.player.item = 8;
    h.fire(1s);
    EXPECT_EQ(h.snapshot(), Snapshot{});
    EXPECT_TRUE(h.pending(1s).empty());
    EXPECT_TRUE(h.monitor->isVisible()); // visibility outlives the load
}

TEST(StatisticsMonitor, AnEqualSnapshotTellsNobody)
{
    MonitorHarness h;
    h.start();
    h.monitor->sample();
    EXPECT_TRUE(h.changes.empty());
    h.player.playbackState = Snapshot::PlaybackState::paused;
    h.monitor->sample();
    EXPECT_EQ(h.changes.size(), 1u);
}

TEST(StatisticsMonitor, VariantsAndSwitchesFollowTheirDates)
{
    MonitorHarness h;
    h.start();
    const auto low = variantOf(360);
    const auto high = variantOf(720);

    h.monitor->variantSwitched(7, std::nullopt, low, epoch - 5s, true); // the first choice
    EXPECT_EQ(h.snapshot().variant, low);
    EXPECT_EQ(h.snapshot().lastVariantSwitchFrom, std::nullopt);

    h.monitor->variantSwitched(7, low, high, epoch - 4s, false); // failed: nothing
    EXPECT_EQ(h.snapshot().variant, low);
    h.monitor->variantSwitched(7, low, low, epoch - 4s, true); // to the same: no switch
    EXPECT_EQ(h.snapshot().lastVariantSwitchTo, std::nullopt);

    h.monitor->variantSwitched(7, low, high, epoch - 3s, true);
    EXPECT_EQ(h.snapshot().variant, high);
    EXPECT_EQ(h.snapshot().lastVariantSwitchFrom, low);
    EXPECT_EQ(h.snapshot().lastVariantSwitchAgeSeconds, 3.0);
    h.now = epoch + 2s;
    h.monitor->sample();
    EXPECT_EQ(h.snapshot().lastVariantSwitchAgeSeconds, 5.0);

    // Older reports never replace newer ones; equal dates pass.
    h.monitor->rateChanged(7, low, epoch - 4s);
    EXPECT_EQ(h.snapshot().variant, high);
    h.monitor->keptUp(7, low, epoch - 3s, std::nullopt);
    EXPECT_EQ(h.snapshot().variant, low);
    // A switch dated in the future is no switch, though the variant is taken.
    h.monitor->variantSwitched(7, low, high, epoch + 1h, true);
    EXPECT_EQ(h.snapshot().lastVariantSwitchTo, high);
    EXPECT_EQ(h.snapshot().lastVariantSwitchFrom, low);
    EXPECT_EQ(h.snapshot().variant, high);

    // Another load's events are dropped.
    h.monitor->variantSwitched(8, high, low, epoch + 2h, true);
    EXPECT_EQ(h.snapshot().variant, high);
}

TEST(StatisticsMonitor, StartupReadyKeepsTheFirstSensibleValue)
{
    MonitorHarness h;
    h.start();
    for (const double value : {-1.0, 3601.0, 1.5, 2.5}) {
        h.monitor->keptUp(7, std::nullopt, epoch, value);
    }
    EXPECT_EQ(h.snapshot().startupReadySeconds, 1.5);
}

TEST(StatisticsMonitor, SegmentsAgeOutAndANetworkChangeForgetsThem)
{
    MonitorHarness h;
    h.start();
    h.monitor->segmentCompleted(7, segmentAt(epoch + 1s)); // from the future
    EXPECT_EQ(h.snapshot().segmentObservation, std::nullopt);
    h.monitor->segmentCompleted(7, segmentAt(epoch - 10s));
    EXPECT_EQ(h.snapshot().mediaRequestAgeSeconds, 10.0);
    h.monitor->segmentCompleted(7, segmentAt(epoch - 20s)); // older than the one kept
    EXPECT_EQ(h.snapshot().mediaRequestAgeSeconds, 10.0);
    h.now = epoch + 111s;
    h.monitor->sample();
    EXPECT_EQ(h.snapshot().segmentObservation, std::nullopt);
    EXPECT_EQ(h.snapshot().mediaRequestAgeSeconds, std::nullopt);

    h.monitor->segmentCompleted(7, segmentAt(h.now - 1s));
    ASSERT_TRUE(h.snapshot().segmentObservation);
    ASSERT_TRUE(h.network);
    h.network(StreamPlayerNetworkContext::wifi);
    h.loop.runUntilIdle();
    EXPECT_EQ(h.snapshot().deviceNetworkInterface, StreamPlayerNetworkContext::wifi);
    EXPECT_EQ(h.snapshot().segmentObservation, std::nullopt);
    h.monitor->segmentCompleted(7, segmentAt(h.now - 1s)); // fetched over the earlier interface
    EXPECT_EQ(h.snapshot().segmentObservation, std::nullopt);
    h.now += 2s;
    h.monitor->segmentCompleted(7, segmentAt(h.now - 1s));
    EXPECT_TRUE(h.snapshot().segmentObservation);
}

TEST(StatisticsMonitor, ErrorsReachTheDriverOnceAndInOrder)
{
    MonitorHarness h;
    h.start();
    h.monitor->errorOccurred(7, "http", 403, epoch - 2s);
    h.monitor->errorOccurred(7, "url", -1001, epoch - 3s);                 // older than the last
    h.monitor->errorOccurred(7, "other", -13, epoch + 1s);                 // from the future
    h.monitor->errorOccurred(7, "other", std::int64_t{1} << 40, epoch);    // beyond 32 bits
    h.monitor->errorOccurred(8, "other", -13, epoch);                      // another load
    h.monitor->errorOccurred(7, "other", -13, epoch - 2s);                 // the same date passes
    ASSERT_EQ(h.errors.size(), 2u);
    EXPECT_EQ(h.errors[0], std::make_tuple(std::string("http"), std::int64_t{403}, epoch - 2s));
    EXPECT_EQ(std::get<0>(h.errors[1]), "other");
    EXPECT_EQ(h.snapshot().lastPlaybackErrorCode, std::nullopt); // the snapshot is not touched
}

TEST(StatisticsMonitor, TrackFormatsAreReadOncePerObservation)
{
    MonitorHarness h;
    h.player.isReady = false;
    h.start();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.reads, 0); // not before the player is ready
    h.player.isReady = true;
    h.monitor->sample();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.reads, 1);
    EXPECT_EQ(h.snapshot().videoFormat, h.evidence->video);
    EXPECT_TRUE(h.pending(3s).empty()); // the deadline ended with the read

    h.monitor->sample();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.reads, 1); // same tracks, same audio

    // The same tracks in another order are another observation: cleared, then read again.
    std::swap(h.player.formatTracks[0], h.player.formatTracks[1]);
    h.evidence = StreamPlayerTrackFormatEvidence{StreamPlayerVideoFormatEvidence{{"hvc1"}, {}, std::nullopt}, std::nullopt};
    h.monitor->sample();
    EXPECT_EQ(h.snapshot().videoFormat, std::nullopt);
    h.loop.runUntilIdle();
    EXPECT_EQ(h.reads, 2);
    EXPECT_EQ(h.snapshot().videoFormat->codecTypes, std::vector<std::string>{"hvc1"});

    // A variant switch always reads again.
    h.monitor->variantSwitched(7, std::nullopt, variantOf(720), epoch, true);
    EXPECT_EQ(h.snapshot().videoFormat, std::nullopt);
    h.monitor->sample();
    h.loop.runUntilIdle();
    EXPECT_EQ(h.reads, 3);
}

TEST(StatisticsMonitor, TooManyTracksAreNotRead)
{
    struct Case {
        const char* label;
        int video;
        int audio;
    };
    for (const Case c : {Case{"nine tracks", 4, 5}, Case{"five video tracks", 5, 0}, Case{"five audio tracks", 1, 5}}) {
        SCOPED_TRACE(c.label);
        MonitorHarness h;
        h.player.formatTracks.clear();
        for (int i = 0; i < c.video + c.audio; ++i) {
            h.player.formatTracks.push_back(
                {i < c.video ? StreamPlayerFormatDescription::video : StreamPlayerFormatDescription::sound, i + 1});
        }
        h.start();
        h.loop.runUntilIdle();
        EXPECT_EQ(h.reads, 0);
        EXPECT_EQ(h.snapshot().videoFormat, std::nullopt);
    }
}

TEST(StatisticsMonitor, AReadPastItsDeadlineOrItsLoadPublishesNothing)
{
    // Past the deadline: what progress published stays, the late result does not land.
    {
        MonitorHarness h;
        h.start(); // the read is queued on the loop, not yet run
        ASSERT_EQ(h.pending(3s).size(), 1u);
        h.fire(3s);
        h.loop.runUntilIdle();
        EXPECT_EQ(h.reads, 1);
        EXPECT_EQ(h.snapshot().videoFormat, std::nullopt);
        h.monitor->sample();
        h.loop.runUntilIdle();
        EXPECT_EQ(h.reads, 1); // an expired read is not tried again for the same tracks
    }
    // The load ended while the read ran: nothing lands, and the next load reads again.
    {
        MonitorHarness h;
        h.start();
        h.monitor->stop();
        h.player.item = 9;
        h.monitor->start(9, Snapshot::PlaybackSource::streaming);
        h.loop.runUntilIdle(); // the first read ends and frees the slot
        EXPECT_EQ(h.snapshot().videoFormat, std::nullopt);
        h.monitor->sample();
        h.loop.runUntilIdle();
        EXPECT_EQ(h.reads, 2);
        EXPECT_EQ(h.snapshot().videoFormat, h.evidence->video); // the second read's
    }
}

} // namespace
} // namespace Vantrel
