#pragma once

// Plays a URL with libmpv, without outputs and as fast as it can, to its end.

#include <mpv/client.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Testing {

/// The reason the load ended (`MPV_END_FILE_REASON_EOF` at the end of the stream), or -1 when
/// mpv could not start or 30 s passed.
inline int playToTheEnd(const std::string& url)
{
    mpv_handle* mpv = mpv_create();
    if (!mpv) {
        return -1;
    }
    for (const auto& [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"config", "no"}, {"ytdl", "no"}, {"vo", "null"}, {"ao", "null"}, {"terminal", "no"},
             {"untimed", "yes"}, {"speed", "100"}, {"cache", "no"}}) {
        mpv_set_option_string(mpv, name, value);
    }
    int reason = -1;
    const char* load[] = {"loadfile", url.c_str(), nullptr};
    if (mpv_initialize(mpv) >= 0 && mpv_command(mpv, load) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (reason < 0 && std::chrono::steady_clock::now() < deadline) {
            const mpv_event* event = mpv_wait_event(mpv, 1.0);
            if (event->event_id == MPV_EVENT_END_FILE) {
                reason = static_cast<const mpv_event_end_file*>(event->data)->reason;
            }
        }
    }
    mpv_terminate_destroy(mpv);
    return reason;
}

} // namespace Vantrel::Testing
