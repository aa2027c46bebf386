#include "platform/playback/MpvHandles.h"

#include "architecture/runtime/Executor.h"
#include "platform/playback/PlayerLog.h"

#include <mpv/client.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace Vantrel::MpvHandles {

namespace {

std::atomic<std::size_t> openHandles{0};

} // namespace

mpv_handle* make(const Settings& settings)
{
    mpv_handle* made = mpv_create();
    if (!made) {
        return nullptr;
    }
    for (const auto& [name, value] : settings) {
        mpv_set_option_string(made, name.c_str(), value.c_str());
    }
    const bool initialized = mpv_initialize(made) >= 0;
    if (!initialized) {
        mpv_terminate_destroy(made);
    }
    PlayerLog::takeOverFFmpegLog(); // mpv's initialization took FFmpeg's logger
    if (!initialized) {
        return nullptr;
    }
    openHandles.fetch_add(1);
    return made;
}

void destroy(mpv_handle* released)
{
    mpv_terminate_destroy(released);
    PlayerLog::takeOverFFmpegLog(); // mpv gave FFmpeg's logger back to FFmpeg
    openHandles.fetch_sub(1);
}

std::size_t open() { return openHandles.load(); }

std::shared_ptr<mpv_handle> share(mpv_handle* handle, std::function<void()> wakeup)
{
    // The wakeup's context lives as long as the handle.
    auto context = std::make_shared<std::function<void()>>(std::move(wakeup));
    std::shared_ptr<mpv_handle> shared(handle, [context](mpv_handle* released) {
        Architecture::globalExecutor().enqueue([released, context] { destroy(released); });
    });
    mpv_set_wakeup_callback(
        handle, [](void* wake) { (*static_cast<const std::function<void()>*>(wake))(); }, context.get());
    return shared;
}

void observe(mpv_handle* handle, const MacAVPlayerDriver::Options& options)
{
    mpv_observe_property(handle, pauseProperty, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, pausedForCacheProperty, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, timePositionProperty, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, durationProperty, "duration", MPV_FORMAT_DOUBLE);
    // What is buffered ahead tells a stall that mpv does not pause for (the core's stall watch).
    mpv_observe_property(handle, cacheStateProperty, "demuxer-cache-state", MPV_FORMAT_NODE);
    if (options.collectsStatistics) {
        mpv_observe_property(handle, frameDropProperty, "frame-drop-count", MPV_FORMAT_INT64);
        mpv_observe_property(handle, decoderFrameDropProperty, "decoder-frame-drop-count", MPV_FORMAT_INT64);
        mpv_observe_property(handle, speedProperty, "speed", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle, audioOutputProperty, "current-ao", MPV_FORMAT_STRING);
        mpv_observe_property(handle, demuxerStartProperty, "demuxer-start-time", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle, subtitleTextProperty, "sub-text", MPV_FORMAT_STRING);
    }
    if (options.collectsStatistics || options.rendersIntoView) {
        // A view needs to know when a load's pictures begin, and which video track to
        // start again.
        mpv_observe_property(handle, trackListProperty, "track-list", MPV_FORMAT_NODE);
        mpv_observe_property(handle, videoParamsProperty, "video-params", MPV_FORMAT_NODE);
    }
}

Settings settingsOf(const MacAVPlayerDriver::Options& options)
{
    // mpv's built-in scripts (statistics overlay, console, automatic profiles) stay off:
    // nothing here uses them, and their threads set up the subtitle renderer's fonts for
    // nothing.
    Settings settings{
        {"config", "no"}, {"ytdl", "no"}, {"terminal", "no"}, {"idle", "yes"}, {"input-default-bindings", "no"},
        {"osc", "no"}, {"load-scripts", "no"}, {"load-stats-overlay", "no"}, {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
    };
    if (options.withoutOutputs) {
        settings.emplace_back("vo", "null");
        settings.emplace_back("ao", "null");
    } else if (options.rendersIntoView) {
        settings.emplace_back("vo", "libmpv");
    }
    if (!options.audioOutput.empty()) {
        settings.emplace_back("ao", options.audioOutput);
    }
    if (!options.audioDevice.empty()) {
        settings.emplace_back("audio-device", options.audioDevice);
    }
    if (options.fillsView) {
        settings.emplace_back("panscan", "1");
    }
    if (options.loopsFile) {
        settings.emplace_back("loop-file", "inf");
    }
    if (!options.pausesForCache) {
        settings.emplace_back("cache-pause", "no");
    }
    return settings;
}

namespace {

/// A handle made on the pool ahead of its load (`MacAVPlayerDriver::prepareHandle`). The pool's
/// job and the main executor meet only in `Shared`, under its mutex; everything else is the
/// main executor's.
struct HandleAhead {
    struct Shared {
        std::mutex mutex;
        std::condition_variable finishedChanged;
        /// The pool began making the handle; a taker waits for it only then.
        bool started = false;
        bool finished = false;
        /// Nobody takes the handle any more: the job destroys what it makes.
        bool abandoned = false;
        mpv_handle* handle = nullptr;
    };

    Settings settings;
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    HandleAhead(const HandleAhead&) = delete;
    HandleAhead& operator=(const HandleAhead&) = delete;
    explicit HandleAhead(Settings made) : settings(std::move(made)) {}

    /// The handle once made (waiting for the job if it is making it now); null when it was not
    /// begun yet (it is then never made) or mpv refused.
    mpv_handle* take()
    {
        std::unique_lock lock(shared->mutex);
        if (!shared->started) {
            shared->abandoned = true;
            return nullptr;
        }
        shared->finishedChanged.wait(lock, [&] { return shared->finished; });
        shared->abandoned = true;
        return std::exchange(shared->handle, nullptr);
    }

    ~HandleAhead()
    {
        mpv_handle* unused = nullptr;
        {
            const std::lock_guard lock(shared->mutex);
            shared->abandoned = true;
            unused = std::exchange(shared->handle, nullptr);
        }
        if (unused) {
            Architecture::globalExecutor().enqueue([unused] { destroy(unused); });
        }
    }
};

/// The handles being made ahead, not yet taken nor given up. Main executor only.
std::vector<std::weak_ptr<HandleAhead>>& handlesAhead()
{
    static std::vector<std::weak_ptr<HandleAhead>> ahead;
    return ahead;
}

} // namespace

mpv_handle* takeAhead(const Settings& settings)
{
    auto& ahead = handlesAhead();
    std::erase_if(ahead, [](const std::weak_ptr<HandleAhead>& entry) { return entry.expired(); });
    for (auto entry = ahead.begin(); entry != ahead.end(); ++entry) {
        const std::shared_ptr<HandleAhead> held = entry->lock();
        if (held->settings == settings) {
            ahead.erase(entry);
            return held->take();
        }
    }
    return nullptr;
}

std::shared_ptr<void> prepare(Settings settings)
{
    auto ahead = std::make_shared<HandleAhead>(std::move(settings));
    handlesAhead().push_back(ahead);
    Architecture::globalExecutor().enqueue([shared = ahead->shared, settings = ahead->settings] {
        {
            const std::lock_guard lock(shared->mutex);
            if (shared->abandoned) {
                return;
            }
            shared->started = true;
        }
        mpv_handle* made = make(settings);
        std::unique_lock lock(shared->mutex);
        if (shared->abandoned) {
            lock.unlock();
            if (made) {
                destroy(made);
            }
            return;
        }
        shared->handle = made;
        shared->finished = true;
        shared->finishedChanged.notify_all();
    });
    return ahead;
}

} // namespace Vantrel::MpvHandles
