#pragma once

// The reference player of the playback benchmarks: a bare libmpv handle with mpv's defaults
// (no configuration files) and the given options, timed from `loadfile` to its first restart.

#include <mpv/client.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

/// A bare handle with mpv's defaults (no configuration files) and `options`, initialized.
inline mpv_handle* bareHandle(const std::vector<std::pair<const char*, const char*>>& options)
{
    mpv_handle* handle = mpv_create();
    mpv_set_option_string(handle, "config", "no");
    for (const auto& [name, value] : options) {
        mpv_set_option_string(handle, name, value);
    }
    mpv_initialize(handle);
    return handle;
}

/// Waits until the handle has started up and idles (mpv's idle event), 5 s at most.
inline bool waitForIdle(mpv_handle* handle)
{
    for (;;) {
        const mpv_event* event = mpv_wait_event(handle, 5);
        if (event->event_id == MPV_EVENT_NONE) {
            return false;
        }
        if (event->event_id == MPV_EVENT_IDLE) {
            return true;
        }
    }
}

/// Waits for the load's first playback restart; false when the load ended first or 20 s passed.
inline bool waitForFirstRestart(mpv_handle* handle)
{
    for (;;) {
        const mpv_event* event = mpv_wait_event(handle, 20);
        if (event->event_id == MPV_EVENT_NONE || event->event_id == MPV_EVENT_END_FILE) {
            return false;
        }
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART) {
            return true;
        }
    }
}

/// Seconds from `loadfile` of `url` to the first playback restart; -1 when it never came (the
/// load ended first, or 20 s passed).
inline double bareFirstFrame(const std::string& url, const std::vector<std::pair<const char*, const char*>>& options)
{
    mpv_handle* handle = bareHandle(options);
    const auto start = std::chrono::steady_clock::now();
    const char* load[] = {"loadfile", url.c_str(), nullptr};
    mpv_command_async(handle, 0, load);
    const bool restarted = waitForFirstRestart(handle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mpv_terminate_destroy(handle);
    return restarted ? seconds : -1;
}

} // namespace BenchSupport
