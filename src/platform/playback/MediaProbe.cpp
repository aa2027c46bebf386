/*
 * Turns the events of a paused mpv player into the result of an awaited task. `describe` checks
 * the address, makes the player and stores the caller's continuation in a shared `MediaProbeRun`;
 * mpv's wakeups then send `drain` to the pool, which reads events until one decides the outcome.
 * Events, the timer and cancellation meet in `finish`, where the mutex and the `finished` flag let
 * only the first one through. The continuation has to be stored before the file is loaded, and the
 * player is destroyed only after the run has let go of it.
 */
#include "platform/playback/MediaProbe.h"

#include "architecture/runtime/Cancellation.h"
#include "architecture/runtime/Continuation.h"
#include "architecture/runtime/Executor.h"
#include "architecture/runtime/Sleep.h"
#include "platform/playback/PlayerLog.h"
#include "platform/playback/PlayerNetworkRoute.h"

#include <mpv/client.h>

#include <boost/algorithm/string/case_conv.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace Vantrel {

std::string MediaProbeError::domain() const { return "Vantrel.MediaProbeError"; }

// Follows the declaration order of the kinds: `unsupportedAddress` gives 0 and `timedOut` gives 3,
// so inserting or moving a kind changes the codes after it.
std::int64_t MediaProbeError::code() const { return static_cast<std::int64_t>(kind_); }

std::string MediaProbeError::description() const
{
    switch (kind_) {
    case Kind::unsupportedAddress: return "MediaProbeError.unsupportedAddress";
    case Kind::playerUnavailable: return "MediaProbeError.playerUnavailable";
    case Kind::loadFailed: return std::string("MediaProbeError.loadFailed: ") + mpv_error_string(playerError_);
    case Kind::timedOut: return "MediaProbeError.timedOut";
    }
    return "MediaProbeError";
}

namespace {

using Architecture::Continuation;
using Outcome = std::variant<TrailerMediaDescription, std::exception_ptr>;

/// The tracks and duration mpv has loaded.
TrailerMediaDescription describeLoadedMedia(mpv_handle* handle)
{
    TrailerMediaDescription description;
    double duration = 0;
    // When mpv knows no duration the description keeps its default, and the tracks are still read.
    if (mpv_get_property(handle, "duration", MPV_FORMAT_DOUBLE, &duration) >= 0) {
        description.durationSeconds = duration;
    }
    mpv_node tracks{};
    if (mpv_get_property(handle, "track-list", MPV_FORMAT_NODE, &tracks) < 0) {
        return description;
    }
    if (tracks.format == MPV_FORMAT_NODE_ARRAY) {
        for (int index = 0; index < tracks.u.list->num; ++index) {
            const mpv_node& track = tracks.u.list->values[index];
            if (track.format != MPV_FORMAT_NODE_MAP) {
                continue;
            }
            // Both fields are collected across the whole map before the track is judged, so their
            // order in it does not matter.
            std::string type;
            bool albumArt = false;
            for (int field = 0; field < track.u.list->num; ++field) {
                const std::string_view name = track.u.list->keys[field];
                const mpv_node& value = track.u.list->values[field];
                if (name == "type" && value.format == MPV_FORMAT_STRING) {
                    type = value.u.string;
                } else if (name == "albumart" && value.format == MPV_FORMAT_FLAG) {
                    albumArt = value.u.flag != 0;
                }
            }
            // A cover picture is listed as a video track with `albumart` set and does not count as
            // video: a song with one audio track and a cover gives `hasVideoTrack` false and
            // `hasAudioTrack` true.
            description.hasVideoTrack = description.hasVideoTrack || (type == "video" && !albumArt);
            description.hasAudioTrack = description.hasAudioTrack || type == "audio";
        }
    }
    // mpv allocated these contents for the caller, and the keys and strings read above point into
    // them, so they are freed only after the loop.
    mpv_free_node_contents(&tracks);
    return description;
}

/// One measurement: its player until the outcome, the waiting caller and the time-out. The
/// first outcome (loaded, failed, timed out, cancelled) wins; it releases the player.
struct MediaProbeRun : std::enable_shared_from_this<MediaProbeRun> {
    std::mutex mutex;
    mpv_handle* handle = nullptr;                                           // guarded by `mutex`
    std::optional<Continuation<TrailerMediaDescription>> continuation;      // guarded by `mutex`
    std::optional<std::uint64_t> timer;                                     // guarded by `mutex`
    bool finished = false;                                                  // guarded by `mutex`
    /// The player once the outcome is known, for `destroyReleasedPlayer` alone.
    mpv_handle* released = nullptr;

    /// Before anything else can reach the run.
    [[gnu::noinline]] void attachWakeup() { mpv_set_wakeup_callback(handle, &MediaProbeRun::wake, this); }

    /// On the pool: mpv joins its threads on the way out.
    [[gnu::noinline]] void destroyReleasedPlayer()
    {
        // The callback comes off first: its context is this run, and mpv can still raise events
        // while it shuts down.
        mpv_set_wakeup_callback(released, nullptr, nullptr);
        mpv_terminate_destroy(std::exchange(released, nullptr));
        PlayerLog::takeOverFFmpegLog();
    }

    static void wake(void* context)
    {
        // mpv's thread: never call mpv here, only hand the reading to the pool.
        Architecture::globalExecutor().enqueue(
            [weak = static_cast<MediaProbeRun*>(context)->weak_from_this()] {
                if (const auto held = weak.lock()) {
                    held->drain();
                }
            });
    }

    void drain()
    {
        std::optional<Outcome> outcome;
        {
            std::lock_guard lock(mutex);
            // One wakeup can stand for several events, so the queue is read until mpv reports
            // none. The zero time-out keeps the pool's thread from sleeping with the mutex held,
            // and the mutex keeps two drains from reading one handle at once. After `finish` the
            // handle is null and a late drain does nothing.
            while (handle && !outcome) {
                const mpv_event* event = mpv_wait_event(handle, 0);
                if (event->event_id == MPV_EVENT_NONE) {
                    break;
                }
                if (event->event_id == MPV_EVENT_FILE_LOADED) {
                    outcome = describeLoadedMedia(handle);
                } else if (event->event_id == MPV_EVENT_END_FILE) {
                    // The loop stops at the loaded event, so an end seen here came before it and
                    // counts as a failed load. Only an end by error carries mpv's code; for other
                    // reasons the general loading error is used.
                    const auto* end = static_cast<const mpv_event_end_file*>(event->data);
                    outcome = std::make_exception_ptr(MediaProbeError(
                        MediaProbeError::Kind::loadFailed,
                        end->reason == MPV_END_FILE_REASON_ERROR ? end->error : MPV_ERROR_LOADING_FAILED));
                } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
                    outcome = std::make_exception_ptr(MediaProbeError(MediaProbeError::Kind::playerUnavailable));
                }
            }
        }
        // `finish` locks the same mutex, which is not recursive, so the outcome is first carried
        // out of the locked block.
        if (outcome) {
            finish(std::move(*outcome));
        }
    }

    void finish(Outcome outcome)
    {
        std::optional<Continuation<TrailerMediaDescription>> waiting;
        bool release = false;
        std::optional<std::uint64_t> pendingTimer;
        {
            // Everything there is to settle is moved out under one lock, so no second outcome can
            // cancel the timer, release the player or resume the continuation again. The calls
            // follow unlocked, since a resumed caller runs code of its own.
            std::lock_guard lock(mutex);
            if (finished) {
                return;
            }
            finished = true;
            waiting = std::exchange(continuation, std::nullopt);
            released = std::exchange(handle, nullptr);
            release = released != nullptr;
            pendingTimer = std::exchange(timer, std::nullopt);
        }
        if (pendingTimer) {
            Architecture::detail::cancelTimer(*pendingTimer);
        }
        if (release) {
            // Never on the caller's executor. The run stays alive until then, as the wakeup
            // callback's context.
            Architecture::globalExecutor().enqueue([self = shared_from_this()] { self->destroyReleasedPlayer(); });
        }
        if (waiting) {
            if (auto* description = std::get_if<TrailerMediaDescription>(&outcome)) {
                waiting->resume(std::move(*description));
            } else {
                waiting->resumeThrowing(std::get<std::exception_ptr>(outcome));
            }
        }
    }
};

mpv_handle* makeProbePlayer(const std::string& url)
{
    mpv_handle* handle = mpv_create();
    if (!handle) {
        return nullptr;
    }
    // mpv's built-in scripts stay off, as in the driver: their threads set up fonts and other
    // state a measurement never uses.
    const std::pair<const char*, const char*> settings[] = {
        {"config", "no"},      {"ytdl", "no"},     {"load-scripts", "no"},       {"load-stats-overlay", "no"},
        {"load-osd-console", "no"}, {"load-auto-profiles", "no"}, {"osc", "no"}, {"vo", "null"},
        {"ao", "null"},        {"pause", "yes"},   {"terminal", "no"},           {"idle", "yes"},
    };
    // The options go in before `mpv_initialize`, because some, such as `config`, have no effect
    // later. `idle` keeps the player running without a file until `loadfile` comes.
    for (const auto& [name, value] : settings) {
        mpv_set_option_string(handle, name, value);
    }
    // One address per handle: its route is the handle's.
    for (const auto& [name, value] : PlayerNetworkRoute::fileOptions(url)) {
        mpv_set_option_string(handle, name.c_str(), value.c_str());
    }
    if (mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        PlayerLog::takeOverFFmpegLog();
        return nullptr;
    }
    PlayerLog::takeOverFFmpegLog();
    return handle;
}

} // namespace

namespace MediaProbe {

Architecture::Task<TrailerMediaDescription> describe(VantrelNetwork::URL url, std::chrono::nanoseconds timeout)
{
    // Lower-casing lets "HTTPS" pass like "https". Any other scheme, or an address without a host,
    // is refused before a player is made.
    const std::string scheme = boost::algorithm::to_lower_copy(url.scheme());
    if ((scheme != "http" && scheme != "https") || !url.host() || url.host()->empty()) {
        throw MediaProbeError(MediaProbeError::Kind::unsupportedAddress);
    }
    Architecture::checkCancellation();
    mpv_handle* const handle = makeProbePlayer(url.absoluteString());
    if (!handle) {
        throw MediaProbeError(MediaProbeError::Kind::playerUnavailable);
    }
    // `wake` asks the run for a weak pointer, so a shared pointer has to own it before the wakeup
    // is attached. This local keeps the run alive while the coroutine waits; the timer and the
    // cancellation handler hold it weakly.
    auto run = std::make_shared<MediaProbeRun>();
    run->handle = handle;
    run->attachWakeup();
    Architecture::CancellationHandlerScope handler;
    co_return co_await Architecture::withContinuation<TrailerMediaDescription>(
        [&](Continuation<TrailerMediaDescription> continuation) {
            int loaded = 0;
            {
                // Events of the load can reach the pool at once. Holding the mutex over both steps
                // makes `drain` wait until the continuation is stored, so an early outcome finds
                // someone to resume.
                std::lock_guard lock(run->mutex);
                run->continuation = std::move(continuation);
                const char* arguments[] = {"loadfile", url.absoluteString().c_str(), "replace", nullptr};
                loaded = mpv_command(run->handle, arguments);
            }
            // A negative result means mpv refused the command itself; failures in opening the
            // media arrive later as events. `finish` is called outside the lock it takes.
            if (loaded < 0) {
                run->finish(std::make_exception_ptr(MediaProbeError(MediaProbeError::Kind::loadFailed, loaded)));
                return;
            }
            const std::weak_ptr<MediaProbeRun> weak = run;
            const std::uint64_t timer = Architecture::detail::scheduleTimer(
                Architecture::ContinuousClock::now() + timeout, [weak] {
                    if (const auto held = weak.lock()) {
                        held->finish(std::make_exception_ptr(MediaProbeError(MediaProbeError::Kind::timedOut)));
                    }
                });
            bool alreadyFinished = false;
            {
                // The run may have finished before its timer was stored, for example with a
                // time-out of 0. `finish` then had no timer to cancel, so it is cancelled below
                // instead.
                std::lock_guard lock(run->mutex);
                alreadyFinished = run->finished;
                if (!alreadyFinished) {
                    run->timer = timer;
                }
            }
            if (alreadyFinished) {
                Architecture::detail::cancelTimer(timer);
            }
            // Runs at once when the caller is cancelled already.
            handler.install([weak] {
                if (const auto held = weak.lock()) {
                    held->finish(std::make_exception_ptr(Architecture::CancellationError()));
                }
            });
        });
}

} // namespace MediaProbe

} // namespace Vantrel
