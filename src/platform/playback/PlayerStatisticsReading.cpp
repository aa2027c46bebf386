/*
 * Turns what mpv and the stream proxy report into the values the statistics use. Picture size,
 * gamma and throughput are kept as they arrive and joined with a load's state when a reading or a
 * summary is asked for. The playing variant is found by pairing the video track with a playlist
 * entry, and a switch is told once its pictures have come. The other functions use none of that
 * state: they convert an answered request, fill in missing sources with the Linux ones and
 * classify a URL.
 */
#include "platform/playback/PlayerStatisticsReading.h"

#include "architecture/runtime/Executor.h"
#include "platform/system/LinuxAudioOutput.h"
#include "platform/system/LinuxNetworkPath.h"
#include "platform/system/LinuxSystemMetrics.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

namespace Vantrel {

namespace {

/// The transfer function `video-params/gamma` names, as a format description spells it.
std::optional<std::string> transferOfMpvGamma(std::string_view gamma)
{
    if (gamma == "pq") {
        return std::string(StreamPlayerFormatDescription::transferPQ);
    }
    if (gamma == "hlg") {
        return std::string(StreamPlayerFormatDescription::transferHLG);
    }
    if (gamma == "bt.1886") {
        return std::string(StreamPlayerFormatDescription::transfer709);
    }
    // Any other name leaves the transfer function unset in the format description instead of
    // claiming a wrong one.
    return std::nullopt;
}

/// A master playlist's stream entry as the statistics describe a variant: its video codecs
/// only.
StreamPlayerStatsVariant statisticsVariantOf(const PlaylistVariantEntry& entry)
{
    static constexpr std::string_view videoCodecs[] = {"avc1", "avc3", "hvc1", "hev1", "dvh1", "dvhe",
                                                       "dva1", "dvav", "av01", "vp09", "vp08"};
    StreamPlayerStatsVariant variant;
    variant.width = entry.width;
    variant.height = entry.height;
    variant.frameRate = entry.frameRate;
    variant.peakBitrate = entry.bandwidth;
    for (auto& code : StreamPlayerStatsVariant::codecTypes(entry.codecs)) {
        // Codes outside the list are dropped: of avc1 and mp4a only avc1 stays.
        if (std::find(std::begin(videoCodecs), std::end(videoCodecs), code) != std::end(videoCodecs)) {
            variant.videoCodecTypes.push_back(std::move(code));
        }
    }
    using Range = StreamPlayerStatsVariant::VideoRange;
    // Compared exactly; a range that is absent or spelled otherwise becomes unknown, not SDR.
    variant.videoRange = entry.videoRange == "PQ"    ? Range::pq
                         : entry.videoRange == "HLG" ? Range::hlg
                         : entry.videoRange == "SDR" ? Range::sdr
                                                     : Range::unknown;
    return variant;
}

} // namespace

void PlayerStatisticsReading::pictureReported(double width, double height, std::string gamma)
{
    // The width also serves as the sign that pictures have come: `reading` leaves the video track
    // out while it is 0.
    width_ = width;
    height_ = height;
    gamma_ = std::move(gamma);
}

void PlayerStatisticsReading::transferred(std::uint64_t bytes, double seconds)
{
    // An empty transfer tells nothing about speed and a time of 0 cannot be divided by, so the
    // last figure stays in both cases. Bytes become bits per second: 1,000,000 bytes in 2 s give
    // 4,000,000.
    if (bytes > 0 && seconds > 0) {
        throughput_ = static_cast<double>(bytes) * 8 / seconds;
    }
}

std::optional<StreamPlayerStatsVariant> PlayerStatisticsReading::playingVariant(const std::vector<MpvTrack>& tracks,
                                                                                std::int64_t chosenVideoID) const
{
    const PlayingVideo playing = playingVideo(tracks, chosenVideoID);
    // The position indexes `variants_`, so one past its end, as when no variants are known, gives
    // no variant instead of reading outside the list.
    if (!playing.track || playing.position >= variants_.size()) {
        return std::nullopt;
    }
    const MpvTrack& track = *playing.track;
    const PlaylistVariantEntry& entry = variants_[playing.position];
    // Checks the pairing by position against the picture size. A size missing from the entry, or a
    // track width of 0, cannot contradict it; a 1280 by 720 track paired with a 1920 by 1080 entry
    // does, and gives no variant.
    const bool sizeAgrees = !entry.width || !entry.height || track.width == 0 ||
                            (*entry.width == static_cast<double>(track.width) &&
                             *entry.height == static_cast<double>(track.height));
    return sizeAgrees ? std::optional(statisticsVariantOf(entry)) : std::nullopt;
}

std::optional<PlayerStatisticsReading::VariantSwitch>
PlayerStatisticsReading::variantSwitched(const std::vector<MpvTrack>& tracks, std::int64_t chosenVideoID)
{
    const auto variant = playingVariant(tracks, chosenVideoID);
    if (!variant || variant == reported_) {
        return std::nullopt;
    }
    // The track choice can run ahead of the picture. If 1920 by 1080 is chosen while 1280 by 720
    // is still shown, nothing is told and `reported_` stays, so a later call finds the switch
    // again. A variant without a full size skips this wait.
    if (variant->width && variant->height && (width_ != *variant->width || height_ != *variant->height)) {
        return std::nullopt; // the new variant's pictures have not come yet
    }
    // Set only here, once the tests have passed, so the same switch is not told twice. `from` is
    // empty when no variant was reported before.
    auto from = std::exchange(reported_, variant);
    return VariantSwitch{std::move(from), *variant};
}

MacPlaybackStatistics PlayerStatisticsReading::statistics(const Load& load) const
{
    MacPlaybackStatistics value;
    value.elapsed = load.position;
    // An infinite, undefined or negative duration is given as 0, so users of the value need not
    // handle such numbers.
    value.duration = std::isfinite(load.duration) && load.duration > 0 ? load.duration : 0;
    value.bufferedSeconds =
        StreamPlayerDiagnosticSnapshot::bufferedMedia(value.elapsed, ranges_).aheadSeconds.value_or(0);
    value.observedBitrate = throughput_;
    value.stalls = load.stalls;
    // Two separate counters make up the figure: 3 and 2 give 5. `reading` adds them the same way,
    // which keeps both views equal.
    value.droppedFrames = frameDrops_ + decoderFrameDrops_;
    // Taken from the reported variant, so the rate changes with the told switch and not already
    // with the track choice.
    if (reported_ && reported_->peakBitrate) {
        value.indicatedBitrate = *reported_->peakBitrate;
    }
    return value;
}

StreamPlayerStatsMonitor::PlayerReading PlayerStatisticsReading::reading(const Load& load) const
{
    StreamPlayerStatsMonitor::PlayerReading value;
    value.item = load.item;
    value.isReady = load.ready;
    value.presentationSize = {width_, height_};
    using State = StreamPlayerStatsSnapshot::PlaybackState;
    using Control = PlayerTimeControl::State;
    value.playbackState = load.control == Control::paused    ? State::paused
                          : load.control == Control::waiting ? State::waiting
                          : load.control == Control::playing ? State::playing
                                                             : State::unknown;
    value.position = load.position;
    value.loadedRanges = ranges_;
    if (load.cap) {
        value.maximumResolution = StreamPlayerStatsSnapshot::Size{static_cast<double>(load.cap->width),
                                                                  static_cast<double>(load.cap->height)};
    }
    // A throughput of 0 is left out here, so that no measurement does not read as a measured zero;
    // `statistics` passes the number on as it is.
    if (throughput_ > 0) {
        value.observedBitrate = throughput_;
    }
    value.droppedFrames = frameDrops_ + decoderFrameDrops_;
    value.stalls = load.stalls;
    value.audioSelection = load.audioID;
    value.lacksAudioOutput = load.lacksAudioOutput;
    // The values above hold without a track list; the formats and the audio names below need one.
    if (!load.tracks) {
        return value;
    }
    const std::int64_t videoID = playingVideoID(*load.tracks, load.chosenVideoID);
    for (const MpvTrack& track : *load.tracks) {
        // The video track counts once its pictures show their parameters: its format is read
        // with them.
        const bool video = track.type == "video" && track.id == videoID && width_ > 0;
        const bool audioTrack = track.type == "audio" && track.id == load.audioID;
        if (!video && !audioTrack) {
            continue;
        }
        StreamPlayerFormatDescription format;
        format.mediaType = video ? StreamPlayerFormatDescription::video : StreamPlayerFormatDescription::sound;
        format.mediaSubtype = StreamPlayerCodecIdentifier::ofPlayerCodecName(track.codec);
        if (video) {
            format.transferFunction = transferOfMpvGamma(gamma_);
        } else {
            // Set for sound only, where it repeats the subtype; video carries its transfer
            // function instead.
            format.basicFormatID = format.mediaSubtype;
            // The title that came with the load wins over the track's own.
            value.audioTrackName = load.audioRowTitle ? load.audioRowTitle : track.title;
            value.audioLanguage = track.language;
            const std::string code = StreamPlayerCodecIdentifier::fourCC(format.mediaSubtype);
            // A codec without a four-character code is missing from this list, yet its format is
            // still recorded below.
            if (!code.empty()) {
                value.audioCodecTypes.push_back(code);
            }
        }
        // mpv numbers the tracks of each kind on their own: audio ids go above video ids.
        const std::int64_t id = video ? track.id : track.id + (std::int64_t{1} << 32);
        // The same id links the track to its description. Video 1 keeps 1 and audio 1 becomes
        // 4294967297, so neither overwrites the other in the map.
        value.formatTracks.push_back({format.mediaType, id});
        value.formatDescriptions[id] = {format};
    }
    return value;
}

std::optional<StreamPlayerSegmentObservation>
PlayerStatisticsReading::segmentObservation(const StreamRequestOutcome& outcome,
                                            std::chrono::system_clock::time_point now, bool metered)
{
    using Observation = StreamPlayerSegmentObservation;
    using Media = StreamRequestOutcome::Segment::Media;
    Observation::ResourceInput resource;
    resource.responseEnd = now;
    // The outcome carries only a total time, so the start is counted back from `now`: a request of
    // 2.5 s that ends at second 10 began at 7.5. This fits only if the call comes right as the
    // request ends.
    resource.requestStart = now - std::chrono::duration_cast<std::chrono::system_clock::duration>(outcome.total);
    Observation::TransactionInput transaction;
    transaction.fetchType = Observation::TransactionInput::FetchType::network;
    transaction.requestStart = resource.requestStart;
    transaction.responseEnd = now;
    transaction.statusCode = outcome.status;
    // Cellular counts as metered; nothing here limits data otherwise.
    transaction.isCellular = transaction.isExpensive = metered;
    if (!outcome.protocol.empty()) {
        transaction.protocolName = outcome.protocol;
    }
    // One transaction stands for the whole request and shares its start and end.
    resource.transactions = std::vector<Observation::TransactionInput>{transaction};
    // Needs `outcome.segment` to be set, as it is read without a test.
    const Media media = outcome.segment->media;
    const auto type = media == Media::video   ? Observation::MediaType::video
                      : media == Media::muxed ? Observation::MediaType::muxed
                      : media == Media::audio ? Observation::MediaType::audio
                                              : Observation::MediaType::other;
    return Observation::make(type, outcome.segment->isInitialization, outcome.segment->duration, resource, now);
}

StreamPlayerStatsMonitor::Sources
PlayerStatisticsReading::sourcesOf(StreamPlayerStatsMonitor::Sources given,
                                   std::function<StreamPlayerStatsMonitor::PlayerReading()> player,
                                   StreamPlayerStatsMonitor::Schedule schedule)
{
    StreamPlayerStatsMonitor::Sources sources = std::move(given);
    // Replaces a given reader in every case, while the sources below are filled in only where none
    // was given.
    sources.player = std::move(player);
    if (!sources.schedule) {
        sources.schedule = std::move(schedule);
    }
    if (!sources.systemMetrics) {
        // The power profile is asked on the message bus, which may take a while: once, off the
        // main executor; the thermal zones are plain files.
        auto lowPower = std::make_shared<std::atomic<int>>(-1);
        // The shared value is owned by both this task and the reader below, so it lives on
        // whichever goes first. Until the answer is stored it holds -1, and the main executor
        // never waits for it.
        Architecture::globalExecutor().enqueue([lowPower] {
            const auto value = LinuxSystemMetrics::lowPowerMode();
            lowPower->store(value ? static_cast<int>(*value) : -1);
        });
        sources.systemMetrics = [lowPower] {
            // -1 gives no value, 0 gives false and 1 gives true. The thermal state is read anew at
            // each call, while the power mode stays the one answer stored.
            const int known = lowPower->load();
            return StreamPlayerStatsMonitor::SystemMetrics{
                LinuxSystemMetrics::thermalState(), known < 0 ? std::nullopt : std::optional<bool>(known == 1)};
        };
    }
    if (!sources.networkWatch) {
        sources.networkWatch = [](StreamPlayerNetworkContextMonitor::UpdateHandler handler) {
            return LinuxNetworkPath::startWatching(std::move(handler));
        };
    }
    // The reader decides for the pair: without one, a given subscription is replaced as well, so
    // that both speak of the same output; with one, the given subscription stays as it is, even if
    // empty.
    if (!sources.audioReader) {
        sources.audioReader = [] { return LinuxAudioOutput::read(); };
        sources.audioSubscribe = [](std::function<void()> onChange) {
            return LinuxAudioOutput::subscribe(std::move(onChange));
        };
    }
    return sources;
}

StreamPlayerStatsSnapshot::PlaybackSource PlayerStatisticsReading::playbackSourceOf(const std::string& url,
                                                                                    bool isLocal)
{
    using Source = StreamPlayerStatsSnapshot::PlaybackSource;
    // Tested first, so a local item counts as a download whatever its URL looks like.
    if (isLocal) {
        return Source::download;
    }
    const auto colon = url.find(':');
    // Without a colon the scheme stays empty, and the source ends up unknown.
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    // Schemes are matched in any letter case, so HTTPS counts as https. The unsigned parameter
    // matters because `tolower` is undefined for negative character values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https" ? Source::streaming : Source::unknown;
}

} // namespace Vantrel
