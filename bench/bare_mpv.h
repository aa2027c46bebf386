#pragma once

// The reference player of the playback benchmarks: a bare libmpv handle with mpv's defaults
// (no configuration files) and the given options, timed from `loadfile` to its first restart;
// and the warm one: a bare handle with the settings the application's driver gives its handle,
// made (with its window) before the clock starts, as the application's is.

#include <mpv/client.h>

#include <algorithm>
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

/// Seconds from `loadfile` of `url` on `handle` to the load's first playback restart, after
/// which the handle is destroyed; -1 when the restart never came (the load ended first, or 20 s
/// passed).
inline double timedLoadToFirstRestart(mpv_handle* handle, const std::string& url)
{
    const auto start = std::chrono::steady_clock::now();
    const char* load[] = {"loadfile", url.c_str(), nullptr};
    mpv_command_async(handle, 0, load);
    const bool restarted = waitForFirstRestart(handle);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    mpv_terminate_destroy(handle);
    return restarted ? seconds : -1;
}

/// Seconds from `loadfile` of `url` to the first playback restart; -1 when it never came (the
/// load ended first, or 20 s passed).
inline double bareFirstFrame(const std::string& url, const std::vector<std::pair<const char*, const char*>>& options)
{
    mpv_handle* handle = bareHandle(options);
    return timedLoadToFirstRestart(handle, url);
}

/// The settings the application's driver makes its handle with, but for the outputs: no
/// configuration files, no terminal or default key bindings, idle, and mpv's built-in scripts
/// (statistics overlay, console, automatic profiles, on-screen controller) off.
inline const std::vector<std::pair<const char*, const char*>>& driverHandleSettings()
{
    static const std::vector<std::pair<const char*, const char*>> settings{
        {"ytdl", "no"},          {"terminal", "no"},         {"idle", "yes"},
        {"input-default-bindings", "no"}, {"osc", "no"},     {"load-scripts", "no"},
        {"load-stats-overlay", "no"},     {"load-osd-console", "no"}, {"load-auto-profiles", "no"}};
    return settings;
}

/// Seconds from `loadfile` of `url` to the first playback restart on a warm handle: made with
/// the driver's settings and `options` before the clock, idle, and (with `force-window`) its
/// window open and its video output configured, as the application's window and handle are
/// before a start. -1 when the handle never got there or the load never restarted.
inline double warmBareFirstFrame(const std::string& url, const std::vector<std::pair<const char*, const char*>>& options)
{
    std::vector<std::pair<const char*, const char*>> all = driverHandleSettings();
    all.insert(all.end(), options.begin(), options.end());
    mpv_handle* handle = bareHandle(all);
    mpv_observe_property(handle, 1, "vo-configured", MPV_FORMAT_FLAG);
    // Idle, and the window's output configured (without a window of its own: once idle).
    bool idle = false;
    bool configured = false;
    const bool windowed = std::any_of(options.begin(), options.end(), [](const auto& option) {
        return std::string(option.first) == "force-window" && std::string(option.second) == "yes";
    });
    while (!idle || (windowed && !configured)) {
        const mpv_event* event = mpv_wait_event(handle, 5);
        if (event->event_id == MPV_EVENT_NONE) {
            mpv_terminate_destroy(handle);
            return -1;
        }
        idle = idle || event->event_id == MPV_EVENT_IDLE;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            const auto* value = static_cast<const mpv_event_property*>(event->data);
            configured = value->format == MPV_FORMAT_FLAG && *static_cast<const int*>(value->data) != 0;
        }
    }
    return timedLoadToFirstRestart(handle, url);
}

} // namespace BenchSupport
