#pragma once

// The libmpv driver's handles: made with the driver's settings and initialized, counted from
// their making until they are destroyed (mpv joins its threads on the way out), made ahead on
// the pool for a driver that loads later, and the properties they follow for the driver. FFmpeg's
// logger is taken back after each is made and after each is destroyed (`PlayerLog`). libmpv
// stays inside the .cpp.
//
// Threads: `make`, `destroy` and `observe` on any thread (mpv's client calls are); `prepare` and
// `takeAhead` on the main executor, whose handles ahead meet the pool's job only under its mutex.

#include "platform/playback/MacAVPlayerDriver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct mpv_handle;

namespace Vantrel::MpvHandles {

/// The options a handle is made with, in the order they are given.
using Settings = std::vector<std::pair<std::string, std::string>>;

/// The settings of a driver of these options: mpv's own configuration, scripts and key bindings
/// off, and the outputs, sound, picture fit and looping the options ask for.
Settings settingsOf(const MacAVPlayerDriver::Options& options);

/// A handle made with `settings` and initialized, counted among the open handles; null when mpv
/// refused.
mpv_handle* make(const Settings& settings);
/// Destroys a handle of `make` on the calling thread.
void destroy(mpv_handle* released);
/// How many handles of `make` exist.
std::size_t open();

/// The handle as its owners hold it: `wakeup` runs on mpv's threads whenever mpv has events for
/// the driver, until the wakeup is taken off the handle; the last owner to let go hands the
/// handle to the pool, which destroys it (mpv joins its threads on the way out).
std::shared_ptr<mpv_handle> share(mpv_handle* handle, std::function<void()> wakeup);

/// The properties the driver follows; mpv keeps their values current for it, so the main
/// executor never asks mpv and waits.
enum Property : std::uint64_t {
    pauseProperty = 1,
    pausedForCacheProperty,
    timePositionProperty,
    durationProperty,
    cacheStateProperty,
    frameDropProperty,
    decoderFrameDropProperty,
    trackListProperty,
    speedProperty,
    videoParamsProperty,
    audioOutputProperty,
    /// Where the stream's media timeline stands at the player's 0 (a stream's subtitles are
    /// timed from it).
    demuxerStartProperty,
    /// The subtitle text mpv shows now: a stream subtitle added again takes over when it is empty.
    subtitleTextProperty,
};
/// Asks mpv to report the properties a driver of these options follows, each under its
/// `Property`: the time control's always, the statistics' with statistics, the tracks and the
/// picture's parameters with statistics or a view.
void observe(mpv_handle* handle, const MacAVPlayerDriver::Options& options);

/// Starts making a handle of these settings on the pool: the next `takeAhead` of equal settings
/// while the returned holder lives takes it. Letting go of the holder gives up a handle nobody
/// took (destroyed on the pool).
std::shared_ptr<void> prepare(Settings settings);
/// The handle made ahead with these settings, taken (waiting for the job if it is making it
/// now); null when there is none, or its making was not begun yet (it is then never made).
mpv_handle* takeAhead(const Settings& settings);

} // namespace Vantrel::MpvHandles
