/*
 * Keeps one statistics snapshot for the item the player has loaded, filled by a one-second poll of
 * the player and by events pushed in between. Changes go through store, which calls the hook only
 * when the snapshot differs. Work that comes back later carries the generation and item it was
 * started for, and stop advances the generation, so late answers are dropped. A second counter
 * does the same for the background read of track formats. stop also clears the hooks, so a caller
 * sets them after starting a new item.
 */
#include "platform/playback/StreamPlayerStatsMonitor.h"

#include "client/text/LocalizedText.h"
#include "platform/playback/CancelIfSet.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <utility>

namespace Vantrel {

namespace {

using Snapshot = StreamPlayerStatsSnapshot;

// Thirty days, 30 × 86400 seconds. A switch or error dated further back than this, or in the
// future, is not recorded.
constexpr double monthSeconds = 2592000;
// A segment observation older than two minutes is refused on arrival, and one already held is
// cleared by the next sample.
constexpr double segmentAgeLimit = 120;

/// Seconds from `date` to `now`.
double secondsSince(StreamPlayerStatsMonitor::Date date, StreamPlayerStatsMonitor::Date now)
{
    return std::chrono::duration<double>(now - date).count();
}

// Both bounds count as inside; NaN and the infinities are refused.
bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

std::vector<std::int64_t> trackIDs(const std::vector<StreamPlayerFormatTrack>& tracks)
{
    std::vector<std::int64_t> ids;
    ids.reserve(tracks.size());
    for (const auto& track : tracks) {
        ids.push_back(track.id);
    }
    return ids;
}

} // namespace

/// One read of track formats: what it was started for, and whether it was called off.
struct StreamPlayerStatsMonitor::FormatRead {
    std::uint64_t observation = 0;
    std::uint64_t generation = 0;
    std::uint64_t item = 0;
    std::vector<std::int64_t> trackIDs;
    std::int64_t audioSelection = 0;
    // Set by the monitor and polled by the reader on another executor, hence atomic. The other
    // fields are filled before the read is queued and stay unchanged afterwards.
    std::atomic<bool> cancelled{false};
};

std::function<void()> StreamPlayerStatsMonitor::sleepThenOnMain(std::chrono::nanoseconds delay,
                                                                 std::function<void()> fire)
{
    // The coroutine lambda captures nothing. Its delay and callback are parameters, which live in
    // the coroutine's frame, while captures would die with the lambda when this function returns.
    auto task = [](std::chrono::nanoseconds delay, std::function<void()> fire) -> Architecture::Task<void> {
        co_await Architecture::sleepFor(delay); // a cancelled sleep throws and ends the task
        fire();
    };
    auto handle = Architecture::spawn(task(delay, std::move(fire)), &Architecture::mainExecutor());
    return [handle] { handle.cancel(); };
}

// The members are built from sources_, because the parameter has been moved from. Without a
// network watch, one that reports nothing takes its place, so the rest of the class need not test
// for it.
StreamPlayerStatsMonitor::StreamPlayerStatsMonitor(Sources sources)
    : sources_(std::move(sources)),
      networkContext_(sources_.networkWatch ? sources_.networkWatch
                                            : StreamPlayerNetworkContextMonitor::StartMonitoring(
                                                  [](auto) { return StreamPlayerNetworkContextMonitor::Cancel{}; })),
      audioOutput_(sources_.audioReader, sources_.audioSubscribe),
      anchor_(std::make_shared<Anchor>(Anchor{this}))
{
    if (!sources_.schedule) {
        sources_.schedule = sleepThenOnMain;
    }
    if (!sources_.trackFormatReader) {
        sources_.trackFormatReader = [](const std::vector<StreamPlayerFormatTrack>& tracks,
                                        const StreamPlayerFormatLoader& loader,
                                        const StreamPlayerTrackFormatEvidence::Progress& progress,
                                        const StreamPlayerCancellation& cancelled) {
            return StreamPlayerTrackFormatEvidence::read(tracks, loader, progress, cancelled);
        };
    }
}

StreamPlayerStatsMonitor::~StreamPlayerStatsMonitor()
{
    poster_.close();
    // Scheduled and posted callbacks hold the anchor weakly, so dropping it here keeps them from
    // reaching the destroyed monitor.
    anchor_.reset();
    cancelIfSet(cancelSampling_);
    cancelIfSet(cancelFormatDeadline_);
    // The read may still be running and is not waited for; the flag asks it to end early.
    if (formatRead_) {
        formatRead_->cancelled = true;
    }
    networkContext_.onChange = nullptr;
}

// MARK: Publication

void StreamPlayerStatsMonitor::store(const StreamPlayerStatsSnapshot& value)
{
    if (value == snapshot_) {
        return;
    }
    snapshot_ = value;
    if (onSnapshotChange) {
        const auto hook = onSnapshotChange; // the hook may replace itself
        hook(snapshot_);
    }
}

// Edits a copy, so store can compare it with the old value and the hook sees several fields change
// as one.
template <class Change>
void StreamPlayerStatsMonitor::write(Change change)
{
    StreamPlayerStatsSnapshot copy = snapshot_;
    change(copy);
    store(copy);
}

// MARK: Monitoring

void StreamPlayerStatsMonitor::start(std::uint64_t item, StreamPlayerStatsSnapshot::PlaybackSource source)
{
    // Starting the item already watched keeps its hooks, dates and generation and only takes a
    // fresh sample; the source argument is not taken over.
    if (item_ == item && item != 0) {
        sample();
        return;
    }
    stop();
    item_ = item;
    source_ = source;
    if (item == 0) {
        return;
    }
    if (!audioOutputStarted_) {
        audioOutput_.start();
        audioOutputStarted_ = true;
    }
    // Taken after stop has advanced it, so the callback below belongs to this run alone.
    const std::uint64_t generation = generation_;
    const std::weak_ptr<Anchor> anchor = anchor_;
    networkContext_.onChange = [anchor, generation, item](StreamPlayerNetworkContext context) {
        if (const auto held = anchor.lock(); held && held->monitor->accepts(generation, item)) {
            held->monitor->applyNetworkContext(context, generation);
        }
    };
    // The callback is in place before the watch starts, so a report made at once is heard. Other
    // sources leave the watch off.
    if (source == Snapshot::PlaybackSource::streaming) {
        networkContext_.start();
    }
    sample();
    updateSampling();
}

// Returns the monitor to idle. The snapshot hook goes first, so neither the format reset nor the
// final empty snapshot is reported. Advancing the generation disowns ticks, network reports and
// format reads still on their way.
void StreamPlayerStatsMonitor::stop()
{
    onSnapshotChange = nullptr;
    invalidateTrackFormats();
    ++generation_;
    networkContext_.stop();
    networkContext_.onChange = nullptr;
    audioOutput_.stop();
    audioOutputStarted_ = false;
    lastSwitchDate_.reset();
    lastErrorDate_.reset();
    lastSegmentDate_.reset();
    onPlaybackError = nullptr;
    cancelIfSet(cancelSampling_);
    item_ = 0;
    lastVariantDate_.reset();
    store(StreamPlayerStatsSnapshot{});
}

// The player is asked afresh on each call, since it may have moved to another item before this
// monitor was told. Item 0 is refused even when both sides hold it.
bool StreamPlayerStatsMonitor::accepts(std::uint64_t generation, std::uint64_t item) const
{
    return generation == generation_ && item != 0 && item == item_ && sources_.player && sources_.player().item == item;
}

bool StreamPlayerStatsMonitor::acceptsEvent(std::uint64_t item) const { return accepts(generation_, item); }

// Takes a sample when hiding too; after that the timer stays off and pushed events no longer
// trigger a full sample.
void StreamPlayerStatsMonitor::setVisible(bool visible)
{
    isVisible_ = visible;
    sample();
    updateSampling();
}

void StreamPlayerStatsMonitor::setSceneActive(bool active)
{
    isSceneActive_ = active;
    if (active) {
        sample();
    }
    updateSampling();
}

// Cancels before arming, so at most one tick is pending. The timer fires once; sampleTick arms the
// next one.
void StreamPlayerStatsMonitor::updateSampling()
{
    cancelIfSet(cancelSampling_);
    if (!isVisible_ || !isSceneActive_ || item_ == 0) {
        return;
    }
    const std::weak_ptr<Anchor> anchor = anchor_;
    const std::uint64_t generation = generation_;
    const std::uint64_t item = item_;
    cancelSampling_ = sources_.schedule(std::chrono::seconds(1), [anchor, generation, item] {
        if (const auto held = anchor.lock()) {
            held->monitor->sampleTick(generation, item);
        }
    });
}

void StreamPlayerStatsMonitor::sampleTick(std::uint64_t generation, std::uint64_t item)
{
    cancelSampling_ = nullptr;
    // A tick left from an earlier run must not touch the present one. A tick of this run whose
    // item the player has left stops the monitor instead.
    if (generation != generation_) {
        return;
    }
    if (!accepts(generation, item)) {
        stop();
        return;
    }
    sample();
    // The snapshot hook may stop or restart the monitor during sample. A restart has armed its own
    // tick, and arming here for the old run would disturb it.
    if (generation == generation_) {
        updateSampling();
    }
}

// Builds the next snapshot on top of the last, so values that came by event stay until replaced.
// When the player holds another item, the monitor stops itself.
void StreamPlayerStatsMonitor::sample()
{
    const PlayerReading reading = sources_.player ? sources_.player() : PlayerReading{};
    if (item_ == 0 || reading.item != item_) {
        if (item_ != 0) {
            stop();
        }
        return;
    }
    StreamPlayerStatsSnapshot copy = snapshot_;
    const Date now = sources_.now();
    if (sources_.systemMetrics) {
        const SystemMetrics metrics = sources_.systemMetrics();
        copy.thermalState = metrics.thermalState;
        copy.lowPowerMode = metrics.lowPowerMode;
    }
    copy.presentationSize = reading.presentationSize;
    copy.playbackSource = source_;
    // Configuration: the cap is the only limit the player has; no bit-rate or metered limits.
    const bool streaming = copy.playbackSource == Snapshot::PlaybackSource::streaming;
    // For a stream, having no limit is written as 0; for other sources the field stays empty. A
    // cap 1920 wide gives 1920, a stream without a cap gives 0, and a local file gives nothing.
    const auto limit = [streaming](std::optional<double> value) -> std::optional<double> {
        return streaming ? std::optional<double>(value.value_or(0)) : std::nullopt;
    };
    copy.preferredMaximumWidth = limit(reading.maximumResolution ? std::optional(reading.maximumResolution->width)
                                                                 : std::nullopt);
    copy.preferredMaximumHeight = limit(reading.maximumResolution ? std::optional(reading.maximumResolution->height)
                                                                  : std::nullopt);
    copy.preferredPeakBitrate = copy.preferredMaximumWidthExpensive = copy.preferredMaximumHeightExpensive =
        copy.preferredPeakBitrateExpensive = limit(std::nullopt);
    // The age is measured anew at each sample. A segment completed 90 seconds ago stays with age
    // 90; at 121 seconds the observation goes together with its age, as it does when the age is
    // negative.
    if (copy.segmentObservation) {
        const double age = secondsSince(copy.segmentObservation->completedAt, now);
        if (within(age, 0, segmentAgeLimit)) {
            copy.mediaRequestAgeSeconds = age;
        } else {
            copy.segmentObservation.reset();
            copy.mediaRequestAgeSeconds.reset();
        }
    }
    // The switch itself is kept for the whole run and only its age is refreshed; a negative age
    // shows as none.
    if (lastSwitchDate_) {
        const double age = secondsSince(*lastSwitchDate_, now);
        copy.lastVariantSwitchAgeSeconds = std::isfinite(age) && age >= 0 ? std::optional(age) : std::nullopt;
    }
    copy.playbackState = reading.playbackState;
    copy.audioTrackName = reading.audioTrackName;
    copy.audioLanguage = reading.audioLanguage;
    copy.audioCodecTypes = reading.audioCodecTypes;
    const auto& audio = audioOutput_.snapshot();
    copy.outputRoute = reading.lacksAudioOutput ? std::optional<std::string>(LocalizedText::resolved("No audio output"))
                                                : audio.outputRoute;
    copy.audioRouteType = audio.routeType;
    copy.isExternalPlaybackActive = false; // this computer plays on its own screens only
    copy.isExternalAudioRoute = audio.isExternal;
    copy.audioRendering = Snapshot::AudioRendering::unknown;
    copy.bufferSeconds = StreamPlayerDiagnosticSnapshot::bufferedMedia(reading.position, reading.loadedRanges).aheadSeconds;
    // The player's log figures are kept as they happen, so reading them costs nothing; they are
    // taken only while someone looks.
    if (isVisible_ && isSceneActive_) {
        // While hidden or inactive, the figures last taken stay in the snapshot.
        copy.observedBitrate = reading.observedBitrate;
        copy.droppedFrames = reading.droppedFrames;
        copy.stalls = reading.stalls;
    }
    store(copy);
    // Runs after store, whose hook may have stopped the monitor or moved it to another item; the
    // accepts test at the top of the callee catches that.
    sampleTrackFormats(reading);
}

// MARK: Pushed events

void StreamPlayerStatsMonitor::afterEvent()
{
    // A hidden monitor has still recorded the event itself; only the full sample is skipped.
    if (isVisible_) {
        sample();
    }
}

void StreamPlayerStatsMonitor::variantSwitched(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& from,
                                               const StreamPlayerStatsVariant& to, Date date, bool didSucceed)
{
    if (!acceptsEvent(item)) {
        return;
    }
    const double age = secondsSince(date, sources_.now());
    // Reports may come out of order. After a switch dated second 50, one dated second 47 does not
    // become the last switch, while one with an equal date does. A switch to the same variant is
    // no switch.
    if (didSucceed && from && *from != to && within(age, 0, monthSeconds) &&
        (!lastSwitchDate_ || date >= *lastSwitchDate_)) {
        write([&](Snapshot& s) {
            s.lastVariantSwitchFrom = from;
            s.lastVariantSwitchTo = to;
            s.lastVariantSwitchAgeSeconds = age;
        });
        lastSwitchDate_ = date;
    }
    // Runs for failed switches too, which applyVariant turns away. The last argument has the
    // formats read again even if the variant equals the current one.
    applyVariant(to, date, didSucceed, true);
    afterEvent();
}

void StreamPlayerStatsMonitor::keptUp(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& variant,
                                      Date date, std::optional<double> initialSeconds)
{
    if (!acceptsEvent(item)) {
        return;
    }
    // The first accepted value stands for the whole run; stop clears it with the snapshot.
    if (initialSeconds && !snapshot_.startupReadySeconds && within(*initialSeconds, 0, 3600)) {
        write([&](Snapshot& s) { s.startupReadySeconds = initialSeconds; });
    }
    applyVariant(variant, date, true, false);
    afterEvent();
}

void StreamPlayerStatsMonitor::rateChanged(std::uint64_t item, const std::optional<StreamPlayerStatsVariant>& variant,
                                           Date date)
{
    if (!acceptsEvent(item)) {
        return;
    }
    applyVariant(variant, date, true, false);
    afterEvent();
}

void StreamPlayerStatsMonitor::applyVariant(const std::optional<StreamPlayerStatsVariant>& variant, Date date,
                                            bool didSucceed, bool refreshTrackFormats)
{
    if (!didSucceed || !variant || (lastVariantDate_ && date < *lastVariantDate_)) {
        return; // an older report never replaces a newer one
    }
    lastVariantDate_ = date;
    // Formats describe the variant they were read from, so a new variant drops them. A report that
    // repeats the current variant keeps them and spares another read.
    if (refreshTrackFormats || snapshot_.variant != variant) {
        invalidateTrackFormats();
    }
    write([&](Snapshot& s) { s.variant = variant; });
}

void StreamPlayerStatsMonitor::segmentCompleted(std::uint64_t item, const StreamPlayerSegmentObservation& observation)
{
    // lastSegmentDate_ also marks the last interface change, so a segment finished before that
    // change is refused here even if no newer segment has come.
    if (!acceptsEvent(item) || (lastSegmentDate_ && observation.completedAt < *lastSegmentDate_)) {
        return;
    }
    const double age = secondsSince(observation.completedAt, sources_.now());
    if (!within(age, 0, segmentAgeLimit)) {
        return;
    }
    lastSegmentDate_ = observation.completedAt;
    write([&](Snapshot& s) {
        s.segmentObservation = observation;
        s.mediaRequestAgeSeconds = age;
    });
}

void StreamPlayerStatsMonitor::errorOccurred(std::uint64_t item, const std::string& domain, std::int64_t code, Date date)
{
    if (!acceptsEvent(item)) {
        return;
    }
    const double age = secondsSince(date, sources_.now());
    // A refused error leaves lastErrorDate_ alone, so later ones are still judged against the last
    // accepted one. Codes must fit in 32 signed bits.
    if (!within(age, 0, monthSeconds) || (lastErrorDate_ && date < *lastErrorDate_) ||
        code < std::numeric_limits<std::int32_t>::min() || code > std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    lastErrorDate_ = date;
    if (onPlaybackError) {
        // Called through a copy, because the hook may call stop, which clears onPlaybackError
        // while it is still running.
        const auto hook = onPlaybackError;
        hook(domain, code, date);
    }
}

// A repeated report of the same interface changes nothing, so it cannot wipe a current
// observation. On a real change the segment mark moves to now, which makes segmentCompleted refuse
// segments that finished earlier but are reported later.
void StreamPlayerStatsMonitor::applyNetworkContext(StreamPlayerNetworkContext context, std::uint64_t generation)
{
    if (generation != generation_ || snapshot_.deviceNetworkInterface == context) {
        return;
    }
    // Segments fetched over the earlier interface say nothing about this one.
    lastSegmentDate_ = sources_.now();
    write([&](Snapshot& s) {
        s.deviceNetworkInterface = context;
        s.segmentObservation.reset();
        s.mediaRequestAgeSeconds.reset();
    });
}

// MARK: Track formats

void StreamPlayerStatsMonitor::invalidateTrackFormats()
{
    // The new number disowns the running read's progress and result. That read keeps its slot
    // until formatFinished, so two reads do not overlap; a later sample then starts the next one,
    // since the attempted flag is cleared here.
    ++formatObservation_;
    formatTrackIDs_.reset();
    formatAudioSelection_.reset();
    formatWasAttempted_ = formatDidExpire_ = false;
    cancelIfSet(cancelFormatDeadline_);
    write([](Snapshot& s) {
        s.videoFormat.reset();
        s.audioFormat.reset();
    });
    if (formatRead_) {
        formatRead_->cancelled = true; // its end still frees the slot
    }
}

void StreamPlayerStatsMonitor::sampleTrackFormats(const PlayerReading& reading)
{
    if (!accepts(generation_, reading.item)) {
        return;
    }
    const auto ids = trackIDs(reading.formatTracks);
    // The ids are compared in order, so the same tracks rearranged count as a change. The first
    // sample of a run also enters here, because an empty optional differs from any list.
    if (formatTrackIDs_ != ids || formatAudioSelection_ != reading.audioSelection) {
        invalidateTrackFormats();
        formatTrackIDs_ = ids;
        formatAudioSelection_ = reading.audioSelection;
    }
    std::size_t video = 0;
    std::size_t audio = 0;
    for (const auto& track : reading.formatTracks) {
        video += track.mediaType == StreamPlayerFormatDescription::video;
        audio += track.mediaType == StreamPlayerFormatDescription::sound;
    }
    // At most eight tracks are read, with up to four video and four audio. One video and five
    // audio tracks make only six, yet get no read. Leaving here does not spend the attempt, so an
    // item that is not ready is tried again at the next sample.
    if (!reading.isReady || !isSceneActive_ || reading.formatTracks.empty() || reading.formatTracks.size() > 8 ||
        video >= 5 || audio >= 5 || formatWasAttempted_ || formatRead_) {
        return;
    }
    // One read per observation: a read that expired or found nothing is not repeated until the
    // formats are invalidated.
    formatWasAttempted_ = true;
    auto read = std::make_shared<FormatRead>();
    read->observation = formatObservation_;
    read->generation = generation_;
    read->item = reading.item;
    read->trackIDs = ids;
    read->audioSelection = reading.audioSelection;
    formatRead_ = read;

    const std::weak_ptr<Anchor> anchor = anchor_;
    // The deadline only flags the read and cannot interrupt it, so formatRead_ stays taken until
    // the reader returns. Formats already shown by progress remain.
    cancelFormatDeadline_ = sources_.schedule(sources_.trackFormatTimeout, [anchor, read] {
        if (const auto held = anchor.lock()) {
            StreamPlayerStatsMonitor& monitor = *held->monitor;
            if (monitor.formatRead_ == read && monitor.formatObservation_ == read->observation) {
                monitor.cancelFormatDeadline_ = nullptr;
                monitor.formatDidExpire_ = true;
                read->cancelled = true;
            }
        }
    });
    Architecture::Executor& executor =
        sources_.readExecutor ? *sources_.readExecutor : Architecture::globalExecutor();
    // The job works on copies of the tracks and descriptions, so the reader needs no monitor state
    // on its executor. The monitor is reached only inside the callbacks handed to the poster.
    executor.enqueue([anchor, read, reader = sources_.trackFormatReader, tracks = reading.formatTracks,
                      descriptions = reading.formatDescriptions, poster = poster_.handle()] {
        // Refers to the job's own copy of the descriptions, so the loader may be used only while
        // the job runs. A track without a description yields nullopt.
        const StreamPlayerFormatLoader loader = [&descriptions](const StreamPlayerFormatTrack& track) {
            const auto found = descriptions.find(track.id);
            return found != descriptions.end()
                       ? std::optional<std::vector<StreamPlayerFormatDescription>>(found->second)
                       : std::nullopt;
        };
        const auto onProgress = [anchor, read, poster](const StreamPlayerTrackFormatEvidence& evidence) {
            poster.post([anchor, read, evidence] {
                if (const auto held = anchor.lock()) {
                    held->monitor->formatProgress(read, evidence);
                }
            });
        };
        auto evidence = reader(tracks, loader, onProgress, [read] { return read->cancelled.load(); });
        poster.post([anchor, read, evidence = std::move(evidence)] {
            if (const auto held = anchor.lock()) {
                held->monitor->formatFinished(read, evidence);
            }
        });
    });
}

// Asks the player again, since its tracks or audio choice may have changed after the last sample.
// accepts goes first because it also makes sure that a player source is set.
bool StreamPlayerStatsMonitor::formatStillFits(const FormatRead& read) const
{
    if (read.observation != formatObservation_ || !accepts(read.generation, read.item)) {
        return false;
    }
    const PlayerReading now = sources_.player();
    return trackIDs(now.formatTracks) == read.trackIDs && now.audioSelection == read.audioSelection;
}

void StreamPlayerStatsMonitor::formatProgress(const std::shared_ptr<FormatRead>& read,
                                              const StreamPlayerTrackFormatEvidence& evidence)
{
    if (formatDidExpire_ || formatRead_ != read || read->cancelled || !formatStillFits(*read)) {
        return;
    }
    // Each report replaces both formats, so evidence holding only audio leaves the video format
    // empty.
    write([&](Snapshot& s) {
        s.videoFormat = evidence.video;
        s.audioFormat = evidence.audio;
    });
}

void StreamPlayerStatsMonitor::formatFinished(const std::shared_ptr<FormatRead>& read,
                                              const std::optional<StreamPlayerTrackFormatEvidence>& evidence)
{
    if (formatRead_ != read) {
        return;
    }
    // Must come before the checks below: if an outdated read returned without freeing the slot, no
    // later read could start.
    formatRead_.reset(); // the slot is free for the next observation's read
    // The deadline of an outdated read was already cancelled when its observation was invalidated.
    if (read->observation != formatObservation_) {
        return;
    }
    cancelIfSet(cancelFormatDeadline_);
    if (formatDidExpire_ || !formatStillFits(*read)) {
        return;
    }
    // A finished read without evidence clears both formats, including what progress had shown.
    write([&](Snapshot& s) {
        s.videoFormat = evidence ? evidence->video : std::nullopt;
        s.audioFormat = evidence ? evidence->audio : std::nullopt;
    });
}

} // namespace Vantrel
