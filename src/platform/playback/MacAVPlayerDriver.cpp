// The libmpv driver's core keeps what only it can hold: the mpv handle (`makeHandle`,
// `releaseHandle`), the drain of mpv's events on the main executor, and each load's lifecycle
// (its sending once the view can draw, ready, its restarts, its end and its failure). Every other
// concern is a unit of its own beside it, which the core calls and which reaches mpv or the core
// only through the functions the core hands it:
// - `PlayerTimeControl`: playing, paused or waiting, the position and the stall rule;
// - `PlayerSeeks`: the seek running, its landing and its time-out, and the seek that takes a
//   track change;
// - `PlayerTrackChoices` (its rows from `PlayerTrackRows`): the load's tracks, the menus' rows,
//   the qualities and the cap, the member's and the carried choices and when each goes to mpv;
// - `StreamSubtitleTracks`: the stream's WebVTT renditions added to mpv as files of their own;
// - `PlayerStatisticsReading`: what the statistics read of the load, the `time` value and the
//   monitor's reading;
// - `PlayerStatisticsMonitoring`: the monitor (`StreamPlayerStatsMonitor`) and what keeps it
//   going for a load: its start, the ticker, the waiting refresh and what the core tells it;
// - `PlayerLoadEnd` (its verdict from `StreamLoadVerdict`): how the end of a load's entry is
//   taken: held until its cause is read, sent again, failed, or completed by the proxy's answers;
// - `PlayerSubtitleLift`: how high the cues stand and who waits for mpv to draw them there;
// - `PlayerDisplaySleep`: when the screen is kept awake, and the inhibitor that keeps it;
// - `PlayerPreloadWait`: mpv's wait before it opens a load's tracks, held while the choices go;
// - `PlayerViewOutput`: when a load drawing into a view goes to mpv (its wait for the view's
//   render context), and how an end for want of a video output reads;
// - `MpvHandles` and `MpvNodes`: how a handle is made (or made ahead) and shared, the properties
//   it follows for the driver, how mpv's nodes and reports read, and what goes to mpv without
//   waiting.

#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "client/playback/MacPreparedPlayback.h"
#include "client/playback/statistics/StreamPlayerDiagnosticSnapshot.h"
#include "client/trailers/TrailerPlayerItem.h"
#include "platform/playback/CancelIfSet.h"
#include "platform/playback/MpvHandles.h"
#include "platform/playback/MpvNodes.h"
#include "platform/playback/PlayerDisplaySleep.h"
#include "platform/playback/PlayerLoadEnd.h"
#include "platform/playback/PlayerLog.h"
#include "platform/playback/PlayerNetworkRoute.h"
#include "platform/playback/PlayerPreloadWait.h"
#include "platform/playback/PlayerSeeks.h"
#include "platform/playback/PlayerStatisticsMonitoring.h"
#include "platform/playback/PlayerStatisticsReading.h"
#include "platform/playback/PlayerSubtitleLift.h"
#include "platform/playback/PlayerTimeControl.h"
#include "platform/playback/PlayerTrackChoices.h"
#include "platform/playback/PlayerTrackRows.h"
#include "platform/playback/PlayerViewOutput.h"
#include "platform/playback/StreamLoadVerdict.h"
#include "platform/playback/StreamOutcomeFanout.h"
#include "platform/playback/StreamSubtitleTracks.h"
#include "platform/streaming/PlaylistRewriter.h"

#include <mpv/client.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Vantrel {

namespace {

using Event = MacPlaybackDriverEvent;

using enum MpvHandles::Property;

using TimeControl = PlayerTimeControl::State;

/// A timer as the units take it: `fire` after `delay` unless the returned cancel came first.
using LoadTimer = std::function<std::function<void()>(std::chrono::nanoseconds, std::function<void()>)>;

/// Replies to seek commands carry this bit beside the seek's generation; replies to loads carry
/// the load's generation alone.
constexpr std::uint64_t seekReplyTag = std::uint64_t{1} << 63;
/// Replies to the driver's changes of `pause`.
constexpr std::uint64_t pauseReplyTag = std::uint64_t{1} << 62;
/// Replies to the driver's track choices carry this bit beside the kind of track
/// (`PlayerTrackChoices::Kind`).
constexpr std::uint64_t trackReplyTag = std::uint64_t{1} << 61;
/// Replies to what the driver asks of mpv while mpv waits for it before a load's tracks are
/// chosen carry `PlayerPreloadWait::replyTag`.
/// Replies to the stream subtitles' commands carry `StreamSubtitleTracks::replyTag`.
/// Replies to the subtitle lift carry this bit beside the lift's serial number.
constexpr std::uint64_t subtitleLiftReplyTag = std::uint64_t{1} << 58;

/// An mpv error carried as an exception, for the player-error classification.
class PlayerError : public std::runtime_error {
public:
    explicit PlayerError(int code) : std::runtime_error(mpv_error_string(code)) {}
};

} // namespace

struct MacAVPlayerDriver::Core : std::enable_shared_from_this<Core> {
    Options options;
    EventHandler handler;
    mpv_handle* handle = nullptr;
    /// The same handle as held by its owners: this driver and, while it draws the picture, a
    /// view. The last to let go destroys it off the main executor.
    std::shared_ptr<mpv_handle> sharedHandle;
    /// Changes of `pause` sent and not yet answered, and the last value asked for. Until mpv
    /// answers, its reports of `pause` may be older than the request and are not believed.
    int pendingPauseChanges = 0;
    bool requestedPause = true;
    std::uint64_t handleGeneration = 0;
    double speed = 1;
    /// The sound, 0 to 1, and whether it is muted; given to every handle.
    double volume = 1;
    bool muted = false;
    /// How high the cues stand above their usual place (`PlayerSubtitleLift`); given to every
    /// handle.
    PlayerSubtitleLift subtitleLift;

    // The current load.
    std::uint64_t loadGeneration = 0;
    /// The playlist entry of the current load, once mpv's reply to it has named it.
    std::int64_t entryID = -1;
    /// The entry mpv last started, which may come before the reply to the load.
    std::int64_t startedEntryID = -1;
    bool isLocal = false;
    bool isPlaylist = false;
    /// The load's own end (a trailer item's), in seconds.
    std::optional<double> endSeconds;
    bool started = false;
    bool ready = false;
    bool failed = false;
    bool restarted = false;
    /// The load's pictures are configured: frames drawn from now on are its own.
    bool videoConfigured = false;
    /// The load's video track was selected again once a view could show it.
    bool videoRestarted = false;
    /// Playing, paused or waiting, the position and the stall rule (`PlayerTimeControl`).
    PlayerTimeControl timeControl;
    /// Whether the screen is kept awake, and the inhibitor that keeps it (`PlayerDisplaySleep`).
    PlayerDisplaySleep displaySleep;
    /// mpv's audio output in use; empty while it has none.
    std::string currentAudioOutput;
    double duration = 0;
    /// What the current load opens, kept for sending it later or again.
    std::string loadURL;
    std::optional<std::string> loadAudioURL;
    /// Whether the load may go to mpv yet, with the picture going to a view, and how an end for
    /// want of a video output reads (`PlayerViewOutput`).
    PlayerViewOutput viewOutput{PlayerViewOutput::Player{
        .send = [this] { sendLoad(); },
        .timedOut =
            [this] {
                PlayerLog::deliver("[vantrel] the picture's view made no video output in time; the load is given up");
                fail(MacPlaybackIssue::timedOut());
            },
        .schedule = loadTimer(),
    }};
    std::function<void()> cancelReadiness;
    std::function<void()> cancelStallWatch;
    std::shared_ptr<void> outcomeSubscription;
    /// The driver's seeks (`PlayerSeeks`): the one running, its landing and time-out.
    PlayerSeeks seeks{PlayerSeeks::Player{
        .send =
            [this](double target, std::uint64_t generation) {
                return MpvNodes::seek(handle, seekReplyTag | generation, target, "absolute+exact");
            },
        .position = [this] { return currentTime(); },
        .schedule =
            [this](std::chrono::nanoseconds delay, std::function<void()> fire) {
                return options.schedule(delay, [weak = weak_from_this(), fire] {
                    if (const auto held = weak.lock()) {
                        fire();
                    }
                });
            },
        .starting = [this] { timeControl.seekStarted(); },
    }};

    /// How the load's end is taken, and the verdict on it from what the proxy answered the player
    /// (`PlayerLoadEnd`).
    PlayerLoadEnd loadEnd{PlayerLoadEnd::Player{
        .failed = [this] { return failed; },
        .causeMayBeUnread = [this](const PlayerViewOutput::End& end) { return viewOutput.causeMayBeUnread(end); },
        .sendAgain = [this](const PlayerViewOutput::End& end) { return resendForVideoOutput(end); },
        .failedAt =
            [this](int code) {
                monitoring.error(loadGeneration, "other", code);
                fail(MacPlaybackIssue::classifyPlayerError(std::make_exception_ptr(PlayerError(code)),
                                                           loadEnd.verdict().lastFailedStatus()));
            },
        .fail = [this](MacPlaybackIssue issue) { fail(std::move(issue)); },
        .completed = [this] { emit(Event{Event::Completed{}}); },
        .playedOut = [this] { monitoring.stopTimers(); },
        .ending =
            [this] {
                return StreamLoadVerdict::Ending{.isLocal = isLocal,
                                                 .loadEnd = endSeconds,
                                                 .duration = duration,
                                                 .position = timeControl.position()};
            },
        .schedule = loadTimer(),
    }};

    /// What the statistics read of the load (`PlayerStatisticsReading`).
    PlayerStatisticsReading statisticsReading;
    /// The statistics monitor and what keeps it going for a load (`PlayerStatisticsMonitoring`).
    PlayerStatisticsMonitoring monitoring{PlayerStatisticsMonitoring::Player{
        .schedule = loadTimer(),
        .whileCurrent =
            [this](std::uint64_t load, const std::function<void()>& act) {
                if (const auto held = weak_from_this().lock(); held && handle && loadGeneration == load) {
                    act();
                }
            },
        .emitTime = [this] { emitTime(); },
        .ready = [this] { return ready; },
        .waiting = [this] { return timeControl.state() == TimeControl::waiting; },
        .entryKnown = [this] { return entryID >= 0; },
        .error = [this](const std::string& domain, std::int64_t code,
                        StreamPlayerStatsMonitor::Date date) { emit(Event{Event::StatisticsError{domain, code, date}}); },
    }};

    /// The load's tracks, their rows and the member's choices among them (`PlayerTrackChoices`).
    PlayerTrackChoices choices{PlayerTrackChoices::Player{
        .send =
            [this](const char* property, std::int64_t id) {
                if (handle) {
                    MpvNodes::setTrack(handle, trackReplyTag | PlayerTrackChoices::kindOf(property), property, id);
                }
                return handle != nullptr;
            },
        .seekWherePlaybackStands =
            [this] {
                if (handle && entryID >= 0 && ready && !failed && !loadEnd.ended()) {
                    seeks.forTrackChange(options.seekTimeout); // mpv took a track while it plays
                }
            },
        .offeredSubtitles = [this] { return streamSubtitles.offered(); },
        .chosenRendition = [this] { return streamSubtitles.chosen(); },
        .chooseRendition = [this](std::size_t rendition) { streamSubtitles.choose(rendition); },
        .chooseNoRendition = [this] { return streamSubtitles.chooseNone(); },
        .ready = [this] { return ready; },
        .restarted = [this] { return restarted; },
        .changed = [this] { emit(Event{Event::TracksChanged{}}); },
    }};
    /// mpv's wait for the driver before it opens a load's tracks (`on_preloaded`), asked for at
    /// the handle's first stream with variants (`PlayerPreloadWait`).
    PlayerPreloadWait preloadWait{PlayerPreloadWait::Player{
        .addWait = [this] { return mpv_hook_add(handle, 0, "on_preloaded", 0) >= 0; },
        .goOn =
            [this](std::uint64_t id) {
                if (handle) {
                    mpv_hook_continue(handle, id);
                }
            },
        .ask =
            [this](std::uint64_t tag, const char* property, PlayerPreloadWait::Format format) {
                using Format = PlayerPreloadWait::Format;
                const mpv_format asked = format == Format::number ? MPV_FORMAT_DOUBLE
                                         : format == Format::node ? MPV_FORMAT_NODE
                                                                  : MPV_FORMAT_FLAG;
                return handle && mpv_get_property_async(handle, tag, property, asked) >= 0;
            },
    }};

    /// mpv shows subtitle text now (`sub-text`).
    bool subtitleTextShown = false;
    /// The stream's own subtitles: the WebVTT renditions its master names, added to mpv as files
    /// of their own. While one is chosen, the choices' subtitle track is 0.
    StreamSubtitleTracks streamSubtitles{StreamSubtitleTracks::Player{
        .send = [this](const std::vector<std::string>& arguments, std::uint64_t tag) {
            return handle ? MpvNodes::command(handle, tag, arguments) : MPV_ERROR_UNINITIALIZED;
        },
        .canAdd = [this] { return handle && entryID >= 0 && !failed; },
        .show = [this](std::int64_t track) { choices.set("sid", track); },
        .showFileChoice = [this] { choices.set("sid", choices.subtitleID()); },
        .rowsChanged =
            [this] {
                choices.buildRows();
                emit(Event{Event::TracksChanged{}});
            },
        .position = [this] { return seeks.running() ? seeks.target() : currentTime(); },
        .quiet = [this] { return !subtitleTextShown; },
        .schedule = loadTimer(),
    }};
    ~Core()
    {
        endLoad();
        releaseHandle();
        monitoring.release();
    }

    void emit(Event event) const
    {
        if (handler) {
            const EventHandler current = handler; // the handler may replace itself
            current(event);
        }
    }

    /// The units' timer: `scheduleForLoad`.
    LoadTimer loadTimer()
    {
        return [this](std::chrono::nanoseconds delay, std::function<void()> fire) {
            return scheduleForLoad(delay, std::move(fire));
        };
    }

    /// Runs `fire` after `delay` while the core, its handle and the current load still live.
    std::function<void()> scheduleForLoad(std::chrono::nanoseconds delay, std::function<void()> fire)
    {
        return options.schedule(delay, [weak = weak_from_this(), generation = loadGeneration, fire] {
            if (const auto held = weak.lock(); held && held->handle && held->loadGeneration == generation) {
                fire();
            }
        });
    }

    std::function<void()> schedule(std::chrono::nanoseconds delay, void (Core::*step)(std::uint64_t))
    {
        return scheduleForLoad(delay, [this, step, generation = loadGeneration] { (this->*step)(generation); });
    }

    bool makeHandle()
    {
        const MpvHandles::Settings settings = MpvHandles::settingsOf(options);
        handle = MpvHandles::takeAhead(settings);
        if (!handle) {
            handle = MpvHandles::make(settings);
        }
        if (!handle) {
            return false;
        }
        mpv_request_log_messages(handle, "warn");
        applySound();
        if (subtitleLift.lifted()) {
            applySubtitleLift(0);
        }
        MpvHandles::observe(handle, options);
        ++handleGeneration;
        sharedHandle = MpvHandles::share(handle, [core = weak_from_this(), generation = handleGeneration] {
            Architecture::mainExecutor().enqueue([core, generation] {
                if (const auto held = core.lock(); held && held->handle && held->handleGeneration == generation) {
                    held->drain();
                }
            });
        });
        return true;
    }

    /// Lets go of the handle; it is destroyed off the main executor once a view drawing from it
    /// let go too. Until then it plays nothing.
    void releaseHandle()
    {
        if (!handle) {
            return;
        }
        preloadWait.letGo(); // mpv would wait for it even to stop
        mpv_handle* released = std::exchange(handle, nullptr);
        preloadWait.handleReleased();
        subtitleLift.handleReleased();
        pendingPauseChanges = 0;
        choices.handleReleased();
        viewOutput.handleReleased();
        mpv_set_wakeup_callback(released, nullptr, nullptr);
        ++handleGeneration;
        if (options.rendersIntoView) {
            MpvNodes::command(released, 0, {"stop"});
        }
        sharedHandle.reset();
    }

    void applySound()
    {
        MpvNodes::setNumber(handle, 0, "volume", volume * 100);
        MpvNodes::setFlag(handle, 0, "mute", muted);
    }

    /// mpv's `sub-pos` is the cue's place in hundredths of the view's height, 100 its usual one.
    /// Sent as text: mpv reads it whether the option takes whole or fractional numbers.
    void applySubtitleLift(std::uint64_t tag)
    {
        MpvNodes::setText(handle, tag, "sub-pos", subtitleLift.position());
    }

    void requestPause(bool value)
    {
        ++pendingPauseChanges;
        requestedPause = value;
        MpvNodes::setFlag(handle, pauseReplyTag, "pause", value);
    }

    void endLoad()
    {
        monitoring.stop();
        preloadWait.letGo();
        ++loadGeneration;
        viewOutput.startLoad();
        cancelIfSet(cancelReadiness);
        monitoring.stopTimers();
        cancelIfSet(cancelStallWatch);
        outcomeSubscription.reset();
        seeks.endLoad();
        entryID = -1;
        startedEntryID = -1;
        started = ready = failed = restarted = false;
        videoConfigured = videoRestarted = false;
        timeControl.reset();
        duration = 0;
        loadEnd.startLoad();
        statisticsReading.reset();
        choices.reset();
        streamSubtitles.reset(loadGeneration);
        subtitleTextShown = false;
        updateDisplaySleep();
    }

    void fail(MacPlaybackIssue issue)
    {
        // One load reports one failure: the time-out of a load that failed already would name a
        // false cause.
        failed = true;
        viewOutput.loadFailed();
        cancelIfSet(cancelReadiness);
        loadEnd.loadFailed();
        emit(Event{Event::Failed{std::move(issue)}});
    }

    void updateDisplaySleep()
    {
        displaySleep.update({.handle = handle != nullptr,
                             .entryKnown = entryID >= 0,
                             .failed = failed,
                             .ended = loadEnd.ended(),
                             .control = timeControl.state(),
                             .paused = timeControl.paused()});
    }

    // MARK: Statistics

    /// The load's facts that the statistics read, as they stand now.
    PlayerStatisticsReading::Load statisticsFacts() const
    {
        const PlayerTrackRows& rows = choices.rows();
        const std::int64_t audioID = choices.audioID();
        const auto audioRow = rows.audioPosition(audioID);
        return {.item = loadGeneration,
                .ready = ready && !failed,
                .control = timeControl.state(),
                .position = currentTime(),
                .duration = duration,
                .stalls = timeControl.stallStarts(),
                .cap = choices.cap(),
                .audioID = audioID,
                .audioRowTitle = audioRow ? std::optional(rows.audio[*audioRow].title) : std::nullopt,
                .lacksAudioOutput =
                    loadEnd.audioOutputFailed() || (restarted && audioID > 0 && currentAudioOutput.empty()),
                .tracks = &choices.tracks(),
                .chosenVideoID = choices.videoID()};
    }

    MacPlaybackStatistics statistics() const
    {
        if (!handle || entryID < 0) {
            return {};
        }
        MacPlaybackStatistics value = statisticsReading.statistics(statisticsFacts());
        value.details = monitoring.snapshot();
        return value;
    }

    // MARK: Statistics monitor

    /// What the monitor reads of the current load: values kept current by mpv's reports.
    StreamPlayerStatsMonitor::PlayerReading reading() const
    {
        return handle ? statisticsReading.reading(statisticsFacts()) : StreamPlayerStatsMonitor::PlayerReading{};
    }

    /// A variant counts as switched to once the decoder shows its picture size.
    void updateVariant()
    {
        if (!monitoring.collects() || !ready) {
            return;
        }
        if (const auto switched = statisticsReading.variantSwitched(choices.tracks(), choices.videoID())) {
            monitoring.variantSwitched(loadGeneration, switched->from, switched->to);
        }
    }

    void emitTime()
    {
        if (options.collectsStatistics) {
            emit(Event{Event::Time{statistics()}});
        }
    }

    /// The load's facts that the time control reads, as they stand now.
    PlayerTimeControl::Load loadFacts() const
    {
        return {.entryKnown = entryID >= 0,
                .ended = loadEnd.ended(),
                .failed = failed,
                .restarted = restarted,
                .seekRunning = seeks.running(),
                .seekRestarted = seeks.restarted(),
                .pausing = pendingPauseChanges > 0 && requestedPause};
    }

    /// Tells what the time control answered: a stall begun, the time control when it changed,
    /// the time; then the statistics' keeping up. The handler may call the driver back: what
    /// follows each event reads the time control as it stands then.
    void tell(const PlayerTimeControl::Told& told)
    {
        if (told.changed) {
            if (told.stalled) {
                emit(Event{Event::Stalled{}});
            }
            if (timeControl.state() != TimeControl::waiting) {
                monitoring.stopWaitingRefresh();
                emit(Event{Event::Playing{timeControl.state() == TimeControl::playing}});
            }
            emitTime();
            if (timeControl.state() == TimeControl::waiting) {
                monitoring.startWaitingRefresh();
            }
            updateDisplaySleep();
        }
        if (told.keptUp) {
            monitoring.keptUp(loadGeneration, statisticsReading.reportedVariant());
        }
    }

    /// Reports the time control of the current load when it changed; nothing before mpv named
    /// the load's entry.
    void updateTimeControl() { tell(timeControl.update(loadFacts())); }

    /// Watches for a stall mpv does not pause for (`PlayerTimeControl::watch`), every
    /// `PlayerTimeControl::watchInterval` from the load's first restart, with mpv's events
    /// drained first.
    void watchForStall(std::uint64_t generation)
    {
        cancelStallWatch = nullptr;
        drain(); // the position as mpv has it now, not as a late drain left it
        if (!handle || loadGeneration != generation || loadEnd.ended() || failed) {
            return;
        }
        cancelStallWatch = schedule(PlayerTimeControl::watchInterval, &Core::watchForStall);
        tell(timeControl.watch(std::chrono::steady_clock::now(), loadFacts()));
    }

    void timePositionChanged(double value)
    {
        const PlayerTimeControl::Told told =
            timeControl.positionChanged(value, std::chrono::steady_clock::now(), loadFacts());
        seeks.positionReported(); // a seek that restarted lands where mpv reports
        tell(told);
    }

    // MARK: Outcomes and completion

    void outcomeArrived(const StreamRequestOutcome& outcome)
    {
        if (outcome.isSubtitleRelay) {
            if (outcome.subtitleCuesAdded) {
                streamSubtitles.cuesAdded(outcome.resourceKey);
            }
            return; // a subtitle's cues: never the playback's own verdict
        }
        // A master's WebVTT renditions are offered as subtitles (the first master of the load; a
        // renewal's reload hears of its own).
        if (options.collectsStatistics && streamSubtitles.offer(outcome.subtitles)) {
            choices.subtitlesOffered();
        }
        if (!outcome.variants.empty()) {
            statisticsReading.variantsServed(outcome.variants);
            updateVariant();
        }
        if (!outcome.media.empty()) {
            // Its sound renditions name the audio rows (the last master of the load; mpv lists the
            // tracks well after it read the master).
            choices.masterNamed(outcome.media);
        }
        if (outcome.playerClosed) {
            return; // the player let go of the answer itself, as on a seek: no failure
        }
        monitoring.answered(loadGeneration, outcome);
        loadEnd.verdict().answered(outcome);
        if (outcome.status >= 200 && outcome.status < 300 && !outcome.error) {
            statisticsReading.transferred(outcome.bytes, std::chrono::duration<double>(outcome.total).count());
        }
    }

    // MARK: Sending the load

    /// Sends the current load to mpv; a refusal fails it.
    bool sendLoad()
    {
        if (MpvNodes::loadFile(handle, loadGeneration, loadURL, loadAudioURL, endSeconds) < 0) {
            fail(MacPlaybackIssue::playbackFailed());
            return false;
        }
        return true;
    }

    /// mpv found no video output for the load (the view's render context went, as on a lost
    /// context, after the load was sent): once, the load is sent again when the view can draw
    /// (`PlayerViewOutput::resendsFor`). The member never sees a file that plays fail.
    bool resendForVideoOutput(const PlayerViewOutput::End& end)
    {
        if (!viewOutput.resendsFor(end)) {
            return false;
        }
        PlayerLog::deliver("[vantrel] mpv found no video output for the load; it is sent again once the view can draw");
        // A new playlist entry: the ended one's events are dropped from now on. What was
        // reported of the load (ready) stands; the tracks are the same file's.
        entryID = startedEntryID = -1;
        started = restarted = false;
        videoConfigured = videoRestarted = false;
        viewOutput.send();
        return true;
    }

    /// The load's entry ended (`PlayerLoadEnd`); the end of an earlier entry counts no more.
    void endOfFile(const mpv_event_end_file& end)
    {
        if (end.playlist_entry_id == entryID &&
            loadEnd.entryEnded({.endOfFile = end.reason == MPV_END_FILE_REASON_EOF,
                                .cause = {.error = end.reason == MPV_END_FILE_REASON_ERROR,
                                          .noVideoOutput = end.error == MPV_ERROR_VO_INIT_FAILED,
                                          .noSoundOutput = end.error == MPV_ERROR_AO_INIT_FAILED},
                                .code = end.error})) {
            updateDisplaySleep();
        }
    }

    // MARK: Events

    /// Reads what mpv has for the driver, on the main executor. An error end that no message has
    /// explained yet waits until mpv has nothing left (`PlayerLoadEnd`, an end and its cause).
    void drain()
    {
        const std::uint64_t generation = handleGeneration;
        while (handle && handleGeneration == generation) {
            const mpv_event* event = mpv_wait_event(handle, 0);
            if (event->event_id == MPV_EVENT_NONE) {
                if (loadEnd.drained()) {
                    updateDisplaySleep();
                }
                return;
            }
            handleEvent(*event);
        }
    }

    void handleEvent(const mpv_event& event)
    {
        switch (event.event_id) {
        case MPV_EVENT_START_FILE:
            startedEntryID = static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id;
            started = entryID >= 0 && startedEntryID == entryID;
            break;
        case MPV_EVENT_SET_PROPERTY_REPLY:
            if (event.reply_userdata == pauseReplyTag && pendingPauseChanges > 0 && --pendingPauseChanges == 0) {
                tell(timeControl.pauseChanged(requestedPause, loadFacts()));
            } else if ((event.reply_userdata & trackReplyTag) != 0) {
                choices.answered(event.reply_userdata & ~trackReplyTag);
            } else if ((event.reply_userdata & subtitleLiftReplyTag) != 0) {
                // Refused or not, mpv draws the cues as they are now: nothing more comes.
                subtitleLift.answered(event.reply_userdata & ~subtitleLiftReplyTag);
            }
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (event.reply_userdata & seekReplyTag) {
                seeks.replied(event.reply_userdata & ~seekReplyTag, event.error);
            } else if ((event.reply_userdata & StreamSubtitleTracks::replyTag) != 0) {
                streamSubtitles.answered(event.reply_userdata, event.error);
            } else {
                loadReplied(event);
            }
            break;
        case MPV_EVENT_HOOK:
            preloaded(static_cast<const mpv_event_hook*>(event.data)->id);
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY:
            if (event.reply_userdata == PlayerPreloadWait::trackListReply) {
                preloadTrackListArrived(event);
            } else if (event.reply_userdata == PlayerPreloadWait::barrierReply) {
                preloadWait.letGo();
            } else if (event.reply_userdata == PlayerPreloadWait::clockZeroReply && event.error >= 0 && event.data) {
                clockZeroChanged(*static_cast<const mpv_event_property*>(event.data));
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            if (started && !ready && !failed) {
                ready = true;
                cancelIfSet(cancelReadiness);
                monitoring.startTicking();
                emit(Event{Event::Ready{}});
                if (choices.discovered()) {
                    emit(Event{Event::TracksChanged{}}); // chosen before mpv opened them
                } else if (options.collectsStatistics) {
                    choices.discover(); // the rows and the choices, once mpv listed the tracks
                }
                updateVariant();
                restartDroppedVideo();
            }
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (started) {
                playbackRestarted();
            }
            break;
        case MPV_EVENT_END_FILE:
            endOfFile(*static_cast<const mpv_event_end_file*>(event.data));
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            propertyChanged(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* message = static_cast<const mpv_event_log_message*>(event.data);
            viewOutput.logged(message->prefix, message->text);
            PlayerLog::deliver(std::string("[") + message->prefix + "] " + message->text);
            break;
        }
        default:
            break;
        }
    }

    /// mpv restarted playback of the load: its start, a seek's target (a seek right after the
    /// load can come before the first restart: mpv then restarts once, at the target), or a jump
    /// of its own. Only the load's own start is where its cache reports were read from. A restart
    /// is a seek's only once mpv has answered the seek command (`PlayerSeeks::awaitsItsRestart`).
    void playbackRestarted()
    {
        const bool seekRestarting = seeks.awaitsItsRestart();
        timeControl.restartedAt(currentTime(), !restarted && !seeks.running());
        if (seekRestarting) {
            seeks.restartedAtTarget();
        }
        // Anywhere but where the load started, the shown subtitle is read around the new position.
        if (!std::exchange(restarted, true)) {
            firstRestart();
            if (seekRestarting) {
                streamSubtitles.moved();
            }
            return;
        }
        updateTimeControl(); // to start again where mpv restarted
        streamSubtitles.moved();
        if (!seekRestarting) {
            emit(Event{Event::Jumped{currentTime()}});
        }
    }

    /// The load's first restart: its first picture is up and playback can run.
    void firstRestart()
    {
        choices.firstRestart();
        monitoring.firstPicture(loadGeneration, statisticsReading.reportedVariant());
        updateTimeControl();
        if (!cancelStallWatch) {
            cancelStallWatch = schedule(PlayerTimeControl::watchInterval, &Core::watchForStall);
        }
    }

    void loadReplied(const mpv_event& event)
    {
        if (event.reply_userdata != loadGeneration || entryID >= 0 || failed) {
            return; // the reply to an earlier load
        }
        if (event.error < 0) {
            fail(MacPlaybackIssue::classifyPlayerError(std::make_exception_ptr(PlayerError(event.error)), std::nullopt));
            return;
        }
        const auto* reply = static_cast<const mpv_event_command*>(event.data);
        if (reply) {
            if (const mpv_node* id = MpvNodes::memberOf(reply->result, "playlist_entry_id");
                id && id->format == MPV_FORMAT_INT64) {
                entryID = id->u.int64;
            }
        }
        started = entryID >= 0 && startedEntryID == entryID;
        updateTimeControl();
    }

    void propertyChanged(std::uint64_t property, const mpv_event_property& value)
    {
        switch (property) {
        case pauseProperty:
            if (pendingPauseChanges == 0) {
                tell(timeControl.pauseChanged(MpvNodes::flagOf(value), loadFacts()));
            }
            break;
        case pausedForCacheProperty:
            tell(timeControl.pausedForCacheChanged(MpvNodes::flagOf(value), loadFacts()));
            break;
        case speedProperty:
            if (const auto reported = MpvNodes::numberOf(value); reported && *reported != speed) {
                speed = *reported;
                if (started) {
                    monitoring.rateChanged(loadGeneration, statisticsReading.reportedVariant());
                }
            }
            break;
        case videoParamsProperty: {
            MpvNodes::VideoParams params = MpvNodes::videoParamsOf(MpvNodes::nodeOf(value));
            statisticsReading.pictureReported(params.width, params.height, std::move(params.gamma));
            // Only what mpv reports once this load's entry started is this load's picture.
            videoConfigured = videoConfigured || (started && statisticsReading.pictureShown());
            updateVariant();
            break;
        }
        case timePositionProperty:
            if (const auto position = MpvNodes::numberOf(value)) {
                timePositionChanged(*position);
            }
            break;
        case durationProperty:
            // mpv drops the duration as the file ends, before its end is judged against it: the
            // load keeps the last one known (0 until one is).
            duration = MpvNodes::numberOf(value).value_or(duration);
            break;
        case audioOutputProperty:
            currentAudioOutput = MpvNodes::textOf(value).value_or("");
            break;
        case cacheStateProperty: {
            MpvNodes::CacheState state = MpvNodes::cacheStateOf(MpvNodes::nodeOf(value));
            statisticsReading.cacheRangesReported(std::move(state.ranges));
            tell(timeControl.cacheReported(state.cache, loadFacts()));
            break;
        }
        case frameDropProperty:
            statisticsReading.framesDropped(MpvNodes::integerOf(value));
            break;
        case decoderFrameDropProperty:
            statisticsReading.framesDroppedByTheDecoder(MpvNodes::integerOf(value));
            break;
        case trackListProperty:
            // Only what mpv lists once this load's entry started is this load's.
            if (started) {
                const auto before = choices.discovered() ? std::optional(choices.selection()) : std::nullopt;
                const mpv_node* list = MpvNodes::nodeOf(value);
                choices.listed(list ? MpvNodes::tracksOf(*list) : std::vector<MpvTrack>{});
                streamSubtitles.listed(choices.tracks());
                if (options.collectsStatistics) {
                    choices.listedFurther(before);
                }
                updateVariant();
                restartDroppedVideo();
            }
            break;
        case demuxerStartProperty:
            clockZeroChanged(value);
            break;
        case subtitleTextProperty:
            subtitleTextShown = !MpvNodes::textOf(value).value_or("").empty();
            if (!subtitleTextShown) {
                streamSubtitles.quiet();
            }
            break;
        default:
            break;
        }
    }

    void clockZeroChanged(const mpv_event_property& value)
    {
        if (const auto zero = MpvNodes::numberOf(value); started && zero && std::isfinite(*zero)) {
            streamSubtitles.clockZeroKnown(*zero);
        }
    }

    double currentTime() const
    {
        const double position = timeControl.position();
        return handle && std::isfinite(position) && position >= 0 ? position : 0;
    }

    /// mpv gives up a load's picture when its video output starts before the view has a render
    /// context; once the view has one, the video track of a ready load that lost it is
    /// selected again (once per load).
    void restartDroppedVideo()
    {
        if (!options.rendersIntoView || !viewOutput.attached() || !ready || videoRestarted || !handle) {
            return;
        }
        if (const auto video = droppedVideoID(choices.tracks(), choices.videoID())) {
            videoRestarted = true;
            choices.set("vid", *video);
        }
    }

    // MARK: Tracks

    /// mpv opened the load's media and waits for the driver before it chooses the tracks and
    /// starts their decoders (the `on_preloaded` hook): the driver makes its choices (the cap's
    /// variant, one carried from the playback before, one made before now) before mpv goes on
    /// (`PlayerPreloadWait`).
    void preloaded(std::uint64_t hookID)
    {
        preloadWait.waits(hookID,
                          options.collectsStatistics && isPlaylist && started && !failed && !choices.discovered());
    }

    void preloadTrackListArrived(const mpv_event& event)
    {
        if (!preloadWait.waiting()) {
            return;
        }
        const auto* property = static_cast<const mpv_event_property*>(event.data);
        if (const mpv_node* list = event.error >= 0 && property ? MpvNodes::nodeOf(*property) : nullptr;
            list && started && !choices.discovered()) {
            choices.listedBeforeTracksOpen(MpvNodes::tracksOf(*list));
        }
        preloadWait.choicesSent();
    }
};

MacAVPlayerDriver::MacAVPlayerDriver() : MacAVPlayerDriver(Options{}) {}

MacAVPlayerDriver::MacAVPlayerDriver(Options options) : core_(std::make_shared<Core>())
{
    core_->options = std::move(options);
    core_->viewOutput.configure(core_->options.rendersIntoView, core_->options.videoOutputTimeout);
    core_->displaySleep.configure(core_->options.preventsDisplaySleep, core_->options.displaySleep);
    if (!core_->options.schedule) {
        core_->options.schedule = StreamPlayerStatsMonitor::sleepThenOnMain;
    }
    if (!core_->options.outcomes) {
        core_->options.outcomes = &StreamOutcomeFanout::shared();
    }
    if (core_->options.collectsStatistics) {
        const std::weak_ptr<Core> weak = core_;
        core_->monitoring.collect(PlayerStatisticsReading::sourcesOf(
                                      core_->options.statisticsSources,
                                      [weak] {
                                          const auto held = weak.lock();
                                          return held ? held->reading() : StreamPlayerStatsMonitor::PlayerReading{};
                                      },
                                      core_->options.schedule),
                                  core_->options.statisticsWaitingInterval);
    }
}

MacAVPlayerDriver::~MacAVPlayerDriver() { stop(); }

std::size_t MacAVPlayerDriver::openPlayerHandles() { return MpvHandles::open(); }

std::shared_ptr<void> MacAVPlayerDriver::prepareHandle(const Options& options)
{
    return MpvHandles::prepare(MpvHandles::settingsOf(options));
}

void MacAVPlayerDriver::setEventHandler(EventHandler handler) { core_->handler = std::move(handler); }

void MacAVPlayerDriver::load(const MacPreparedPlayback& prepared, bool isLive)
{
    if (const auto* item = dynamic_cast<const TrailerPlayerItem*>(prepared.playerItem().get())) {
        Source source{item->videoURL().absoluteString()};
        if (item->audioURL()) {
            source.audioURL = item->audioURL()->absoluteString();
        }
        source.endSeconds = item->endSeconds();
        load(source, isLive);
        return;
    }
    load(Source{prepared.playerURL().absoluteString(), prepared.isLocal(), prepared.registrationIDs()}, isLive);
}

void MacAVPlayerDriver::load(const Source& source, bool)
{
    Core& core = *core_;
    core.endLoad();
    if (!core.handle && !core.makeHandle()) {
        core.fail(MacPlaybackIssue::playbackFailed());
        return;
    }
    core.isLocal = source.isLocal;
    const auto path = source.url.substr(0, source.url.find_first_of("?#"));
    core.isPlaylist = !source.isLocal && isPlaylistResponse({}, path);
    if (core.isPlaylist && core.options.collectsStatistics) {
        core.preloadWait.streamLoads(); // the load's tracks are chosen before mpv opens them
    }
    if (!source.registrationIDs.empty()) {
        core.loadEnd.loadsThroughProxy();
        const std::weak_ptr<Core> weak = core_;
        const std::uint64_t generation = core.loadGeneration;
        core.outcomeSubscription = core.options.outcomes->subscribe(
            source.registrationIDs, [weak, generation](const StreamRequestOutcome& outcome) {
                if (const auto held = weak.lock(); held && held->loadGeneration == generation) {
                    held->outcomeArrived(outcome);
                }
            });
    }
    // Loaded paused, like a new item: the owner starts it with `play`. Both requests are queued
    // without waiting for mpv; the load's reply names its playlist entry.
    core.requestPause(true);
    core.timeControl.setPaused(true);
    core.endSeconds = source.endSeconds && std::isfinite(*source.endSeconds) && *source.endSeconds > 0
                          ? source.endSeconds
                          : std::nullopt;
    core.choices.startLoad(core.isPlaylist, source.audioURL.has_value());
    core.monitoring.loadBegins();
    core.loadURL = source.url;
    core.loadAudioURL = source.audioURL;
    core.viewOutput.send();
    if (core.failed) {
        return;
    }
    core.monitoring.start(core.loadGeneration, source.url, source.isLocal);
    core.cancelReadiness = core.scheduleForLoad(core.options.readinessTimeout, [&core] {
        if (!core.ready && !core.failed) {
            core.cancelReadiness = nullptr;
            core.fail(MacPlaybackIssue::timedOut());
        }
    });
}

void MacAVPlayerDriver::stop()
{
    core_->endLoad();
    core_->releaseHandle();
}

void MacAVPlayerDriver::play(double rate)
{
    if (!core_->handle) {
        return;
    }
    MpvNodes::setNumber(core_->handle, 0, "speed", std::isfinite(rate) && rate > 0 ? rate : 1);
    core_->requestPause(false);
}

void MacAVPlayerDriver::pause()
{
    if (core_->handle) {
        core_->requestPause(true);
    }
}

double MacAVPlayerDriver::currentTime() const { return core_->currentTime(); }

Architecture::Task<bool> MacAVPlayerDriver::seek(double seconds)
{
    const std::shared_ptr<Core> core = core_;
    if (!std::isfinite(seconds) || seconds < 0 || !core->handle || core->entryID < 0 || !core->ready) {
        co_return false;
    }
    double target = seconds;
    if (std::isfinite(core->duration) && core->duration > 0) {
        target = std::min(target, std::max(0.0, core->duration - 0.1));
    }
    // The older caller hears false at once.
    const auto operation = core->seeks.start(target, core->options.seekTimeout);

    const std::weak_ptr<PlayerSeeks::Operation> weakOperation = operation;
    Architecture::CancellationHandlerScope onCancel([weakOperation] {
        Architecture::mainExecutor().enqueue([weakOperation] {
            if (const auto held = weakOperation.lock()) {
                held->finish(false);
            }
        });
    });
    const bool landed = co_await Architecture::withContinuation<bool>(
        [&](Architecture::Continuation<bool> waiting) { operation->install(std::move(waiting)); });
    core->seeks.forget(operation); // cancelled by the caller, when it still runs
    co_return landed;
}

void MacAVPlayerDriver::setStatisticsVisible(bool visible)
{
    if (!core_->options.collectsStatistics) {
        return;
    }
    core_->monitoring.setVisible(visible);
    if (visible && core_->handle && core_->entryID >= 0) {
        core_->emitTime();
    }
}

MacPlaybackPlayerReading MacAVPlayerDriver::playerReading() const
{
    const Core& core = *core_;
    return core.handle ? core.timeControl.playerReading(core.loadFacts(), core.ready, core.speed)
                       : MacPlaybackPlayerReading{};
}

void MacAVPlayerDriver::setApplicationActive(bool active)
{
    core_->monitoring.setSceneActive(active);
}

std::shared_ptr<mpv_handle> MacAVPlayerDriver::videoCore() const
{
    return core_->options.rendersIntoView ? core_->sharedHandle : nullptr;
}

void MacAVPlayerDriver::videoOutputAttached()
{
    if (core_->handle) {
        core_->viewOutput.viewAttached();
        core_->restartDroppedVideo();
    }
}

void MacAVPlayerDriver::videoOutputDetached() { core_->viewOutput.viewDetached(); }

std::optional<std::uint64_t> MacAVPlayerDriver::loadShowingVideo() const
{
    const Core& core = *core_;
    return core.handle && core.videoConfigured ? std::optional(core.loadGeneration) : std::nullopt;
}

std::vector<MacPlaybackTrack> MacAVPlayerDriver::audioTracks() const { return core_->choices.rows().audio; }
std::vector<MacPlaybackTrack> MacAVPlayerDriver::subtitleTracks() const { return core_->choices.rows().subtitles; }
std::vector<MacPlaybackQuality> MacAVPlayerDriver::videoQualities() const { return core_->choices.qualities(); }
std::optional<MacPlaybackQuality> MacAVPlayerDriver::selectedVideoQuality() const { return core_->choices.cap(); }

MacPlaybackSelectionPreferences MacAVPlayerDriver::selection() const { return core_->choices.selection(); }

void MacAVPlayerDriver::apply(const MacPlaybackSelectionPreferences& preferences) { core_->choices.carry(preferences); }

void MacAVPlayerDriver::selectAudio(const std::string& id)
{
    if (core_->choices.chooseAudio(id)) {
        core_->emit(Event{Event::TracksChanged{}});
    }
}

void MacAVPlayerDriver::selectSubtitle(const std::optional<std::string>& id)
{
    if (core_->choices.chooseSubtitle(id)) {
        core_->emit(Event{Event::TracksChanged{}});
    }
}

void MacAVPlayerDriver::stepFrame(bool forward)
{
    Core& core = *core_;
    if (!core.handle || core.entryID < 0 || !core.ready || core.failed) {
        return;
    }
    const bool pausing = core.pendingPauseChanges > 0 ? core.requestedPause : core.timeControl.paused();
    if (!pausing) {
        core.requestPause(true);
    }
    if (!forward) {
        MpvNodes::command(core.handle, 0, {"frame-back-step"});
        return;
    }
    const double frameRate = playingFrameRate(core.choices.tracks(), core.choices.videoID());
    MpvNodes::seek(core.handle, 0, 1 / (frameRate > 0 ? frameRate : 25.0), "relative+exact");
}

void MacAVPlayerDriver::liftSubtitles(double share, std::function<void()> placed)
{
    Core& core = *core_;
    core.subtitleLift.set(share);
    if (!core.handle) {
        if (placed) {
            placed();
        }
        return;
    }
    core.applySubtitleLift(subtitleLiftReplyTag | core.subtitleLift.send(std::move(placed)));
}

void MacAVPlayerDriver::setVolume(double level)
{
    core_->volume = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 1;
    if (core_->handle) {
        core_->applySound();
    }
}

void MacAVPlayerDriver::setMuted(bool muted)
{
    core_->muted = muted;
    if (core_->handle) {
        core_->applySound();
    }
}

void MacAVPlayerDriver::selectVideoQuality(const std::optional<MacPlaybackQuality>& quality)
{
    if (core_->choices.chooseQuality(quality)) {
        core_->emit(Event{Event::TracksChanged{}});
    }
}

} // namespace Vantrel
