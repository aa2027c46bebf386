#include "platform/playback/MacAVPlayerDriver.h"

#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "architecture/runtime/Spawn.h"
#include "client/playback/MacPreparedPlayback.h"

#include <mpv/client.h>

#include <cmath>
#include <stdexcept>
#include <utility>

namespace Vantrel {

namespace {

using Event = MacPlaybackDriverEvent;

/// The properties the driver follows; mpv keeps their values current for it, so the main
/// executor never asks mpv and waits.
enum Property : std::uint64_t { pauseProperty = 1, pausedForCacheProperty, timePositionProperty, durationProperty };

enum class TimeControl { unknown, paused, waiting, playing };

/// An mpv error carried as an exception, for the player-error classification.
class PlayerError : public std::runtime_error {
public:
    explicit PlayerError(int code) : std::runtime_error(mpv_error_string(code)) {}
};

std::function<void()> sleepThen(std::chrono::nanoseconds delay, std::function<void()> fire)
{
    auto task = [](std::chrono::nanoseconds delay, std::function<void()> fire) -> Architecture::Task<void> {
        co_await Architecture::sleepFor(delay); // a cancelled sleep throws and ends the task
        fire();
    };
    auto handle = Architecture::spawn(task(delay, std::move(fire)), &Architecture::mainExecutor());
    return [handle] { handle.cancel(); };
}

} // namespace

struct MacAVPlayerDriver::Core : std::enable_shared_from_this<Core> {
    /// What the wakeup callback holds: mpv calls it from its own threads after the handle is
    /// made, and may call it until the handle is destroyed.
    struct Wakeup {
        std::weak_ptr<Core> core;
        std::uint64_t handleGeneration;
    };

    Options options;
    EventHandler handler;
    mpv_handle* handle = nullptr;
    std::unique_ptr<Wakeup> wakeup;
    std::uint64_t handleGeneration = 0;

    // The current load.
    std::uint64_t loadGeneration = 0;
    /// The playlist entry of the current load, once mpv's reply to it has named it.
    std::int64_t entryID = -1;
    /// The entry mpv last started, which may come before the reply to the load.
    std::int64_t startedEntryID = -1;
    bool isLocal = false;
    bool started = false;
    bool ready = false;
    bool failed = false;
    bool restarted = false;
    bool paused = true;
    bool pausedForCache = false;
    double position = 0;
    double duration = 0;
    TimeControl timeControl = TimeControl::unknown;
    std::function<void()> cancelReadiness;

    ~Core() { releaseHandle(); }

    void emit(Event event) const
    {
        if (handler) {
            const EventHandler current = handler; // the handler may replace itself
            current(event);
        }
    }

    bool makeHandle()
    {
        handle = mpv_create();
        if (!handle) {
            return false;
        }
        const std::pair<const char*, const char*> settings[] = {
            {"config", "no"}, {"ytdl", "no"}, {"terminal", "no"}, {"idle", "yes"}, {"input-default-bindings", "no"},
            {"osc", "no"},
        };
        for (const auto& [name, value] : settings) {
            mpv_set_option_string(handle, name, value);
        }
        if (options.withoutOutputs) {
            mpv_set_option_string(handle, "vo", "null");
            mpv_set_option_string(handle, "ao", "null");
        }
        if (mpv_initialize(handle) < 0) {
            mpv_terminate_destroy(std::exchange(handle, nullptr));
            return false;
        }
        mpv_observe_property(handle, pauseProperty, "pause", MPV_FORMAT_FLAG);
        mpv_observe_property(handle, pausedForCacheProperty, "paused-for-cache", MPV_FORMAT_FLAG);
        mpv_observe_property(handle, timePositionProperty, "time-pos", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle, durationProperty, "duration", MPV_FORMAT_DOUBLE);
        ++handleGeneration;
        wakeup = std::make_unique<Wakeup>(Wakeup{weak_from_this(), handleGeneration});
        mpv_set_wakeup_callback(
            handle,
            [](void* context) {
                const auto* wake = static_cast<const Wakeup*>(context);
                Architecture::mainExecutor().enqueue([core = wake->core, generation = wake->handleGeneration] {
                    if (const auto held = core.lock(); held && held->handle && held->handleGeneration == generation) {
                        held->drain();
                    }
                });
            },
            wakeup.get());
        return true;
    }

    /// Destroys the handle off the main executor: mpv joins its threads on the way out.
    void releaseHandle()
    {
        if (!handle) {
            return;
        }
        mpv_handle* released = std::exchange(handle, nullptr);
        mpv_set_wakeup_callback(released, nullptr, nullptr);
        ++handleGeneration;
        Architecture::globalExecutor().enqueue(
            [released, wake = std::shared_ptr<Wakeup>(std::move(wakeup))] { mpv_terminate_destroy(released); });
    }

    void endLoad()
    {
        ++loadGeneration;
        if (cancelReadiness) {
            std::exchange(cancelReadiness, nullptr)();
        }
        entryID = -1;
        startedEntryID = -1;
        started = ready = failed = restarted = false;
        pausedForCache = false;
        position = duration = 0;
        timeControl = TimeControl::unknown;
    }

    void fail(MacPlaybackIssue issue)
    {
        // One load reports one failure: the time-out of a load that failed already would name a
        // false cause.
        failed = true;
        if (cancelReadiness) {
            std::exchange(cancelReadiness, nullptr)();
        }
        emit(Event{Event::Failed{std::move(issue)}});
    }

    /// Reports the time control of the current load when it changed; nothing before mpv named
    /// the load's entry.
    void updateTimeControl()
    {
        if (entryID < 0) {
            return;
        }
        const TimeControl previous = timeControl;
        timeControl = paused                       ? TimeControl::paused
                      : !restarted || pausedForCache ? TimeControl::waiting
                                                     : TimeControl::playing;
        if (timeControl == previous) {
            return;
        }
        if (previous == TimeControl::playing && timeControl == TimeControl::waiting && pausedForCache) {
            emit(Event{Event::Stalled{}});
        }
        if (timeControl == TimeControl::playing) {
            emit(Event{Event::Playing{true}});
        } else if (timeControl == TimeControl::paused) {
            emit(Event{Event::Playing{false}});
        }
    }

    void endOfFile(const mpv_event_end_file& end)
    {
        if (end.playlist_entry_id != entryID || failed) {
            return;
        }
        if (end.reason == MPV_END_FILE_REASON_ERROR) {
            fail(MacPlaybackIssue::classifyPlayerError(std::make_exception_ptr(PlayerError(end.error)), std::nullopt));
        } else if (end.reason == MPV_END_FILE_REASON_EOF) {
            // A stream counts as finished only when it reached its known end.
            const bool reachedEnd = isLocal || duration <= 0 || std::abs(duration - position) <= 1;
            if (reachedEnd) {
                emit(Event{Event::Completed{}});
            } else {
                fail(MacPlaybackIssue::playbackFailed());
            }
        }
    }

    void drain()
    {
        const std::uint64_t generation = handleGeneration;
        while (handle && handleGeneration == generation) {
            const mpv_event* event = mpv_wait_event(handle, 0);
            if (event->event_id == MPV_EVENT_NONE) {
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
        case MPV_EVENT_COMMAND_REPLY:
            loadReplied(event);
            break;
        case MPV_EVENT_FILE_LOADED:
            if (started && !ready && !failed) {
                ready = true;
                if (cancelReadiness) {
                    std::exchange(cancelReadiness, nullptr)();
                }
                emit(Event{Event::Ready{}});
            }
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (!started) {
                break;
            }
            if (!restarted) {
                restarted = true;
                updateTimeControl();
            } else {
                emit(Event{Event::Jumped{currentTime()}});
            }
            break;
        case MPV_EVENT_END_FILE:
            endOfFile(*static_cast<const mpv_event_end_file*>(event.data));
            break;
        case MPV_EVENT_PROPERTY_CHANGE:
            propertyChanged(event.reply_userdata, *static_cast<const mpv_event_property*>(event.data));
            break;
        default:
            break;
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
        if (reply && reply->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list* members = reply->result.u.list;
            for (int i = 0; i < members->num; ++i) {
                if (std::string_view(members->keys[i]) == "playlist_entry_id" &&
                    members->values[i].format == MPV_FORMAT_INT64) {
                    entryID = members->values[i].u.int64;
                }
            }
        }
        started = entryID >= 0 && startedEntryID == entryID;
        updateTimeControl();
    }

    void propertyChanged(std::uint64_t property, const mpv_event_property& value)
    {
        const bool hasFlag = value.format == MPV_FORMAT_FLAG && value.data;
        const bool hasDouble = value.format == MPV_FORMAT_DOUBLE && value.data;
        switch (property) {
        case pauseProperty:
            paused = hasFlag && *static_cast<const int*>(value.data) != 0;
            updateTimeControl();
            break;
        case pausedForCacheProperty:
            pausedForCache = hasFlag && *static_cast<const int*>(value.data) != 0;
            updateTimeControl();
            break;
        case timePositionProperty:
            if (hasDouble) {
                position = *static_cast<const double*>(value.data);
            }
            break;
        case durationProperty:
            duration = hasDouble ? *static_cast<const double*>(value.data) : 0;
            break;
        default:
            break;
        }
    }

    double currentTime() const
    {
        return handle && std::isfinite(position) && position >= 0 ? position : 0;
    }
};

MacAVPlayerDriver::MacAVPlayerDriver() : MacAVPlayerDriver(Options{}) {}

MacAVPlayerDriver::MacAVPlayerDriver(Options options) : core_(std::make_shared<Core>())
{
    core_->options = std::move(options);
    if (!core_->options.schedule) {
        core_->options.schedule = sleepThen;
    }
}

MacAVPlayerDriver::~MacAVPlayerDriver() { stop(); }

void MacAVPlayerDriver::setEventHandler(EventHandler handler) { core_->handler = std::move(handler); }

void MacAVPlayerDriver::load(const MacPreparedPlayback& prepared, bool isLive)
{
    load(Source{prepared.playerURL().absoluteString(), prepared.isLocal()}, isLive);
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
    // Loaded paused, like a new item: the owner starts it with `play`. Both requests are queued
    // without waiting for mpv; the load's reply names its playlist entry.
    int pause = 1;
    mpv_set_property_async(core.handle, 0, "pause", MPV_FORMAT_FLAG, &pause);
    core.paused = true;
    const char* arguments[] = {"loadfile", source.url.c_str(), "replace", nullptr};
    if (mpv_command_async(core.handle, core.loadGeneration, arguments) < 0) {
        core.fail(MacPlaybackIssue::playbackFailed());
        return;
    }
    const std::weak_ptr<Core> weak = core_;
    const std::uint64_t generation = core.loadGeneration;
    core.cancelReadiness = core.options.schedule(core.options.readinessTimeout, [weak, generation] {
        if (const auto held = weak.lock();
            held && held->handle && held->loadGeneration == generation && !held->ready && !held->failed) {
            held->cancelReadiness = nullptr;
            held->fail(MacPlaybackIssue::timedOut());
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
    double speed = std::isfinite(rate) && rate > 0 ? rate : 1;
    mpv_set_property_async(core_->handle, 0, "speed", MPV_FORMAT_DOUBLE, &speed);
    int pause = 0;
    mpv_set_property_async(core_->handle, 0, "pause", MPV_FORMAT_FLAG, &pause);
}

void MacAVPlayerDriver::pause()
{
    if (core_->handle) {
        int pause = 1;
        mpv_set_property_async(core_->handle, 0, "pause", MPV_FORMAT_FLAG, &pause);
    }
}

double MacAVPlayerDriver::currentTime() const { return core_->currentTime(); }

} // namespace Vantrel
