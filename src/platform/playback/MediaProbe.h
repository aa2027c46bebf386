#pragma once

// Opens a media address without playing it and tells what it holds: its duration and whether it
// has video and audio tracks. A headless libmpv handle per measurement (no configuration, no
// scripts, no outputs, paused), read when mpv has loaded the file; libmpv stays inside the .cpp.

#include "architecture/runtime/Error.h"
#include "client/trailers/TrailerSelectionEnvironment.h"

#include <chrono>
#include <string>

namespace Vantrel {

/// Why a media address could not be described.
class MediaProbeError final : public Architecture::Error {
public:
    enum class Kind {
        /// Not an http or https address.
        unsupportedAddress,
        /// The player could not be made.
        playerUnavailable,
        /// The player could not open the media (mpv's error code).
        loadFailed,
        /// No answer within the time allowed.
        timedOut
    };

    explicit MediaProbeError(Kind kind, int playerError = 0) : kind_(kind), playerError_(playerError) {}
    Kind kind() const noexcept { return kind_; }
    /// mpv's error code for `loadFailed`; 0 otherwise.
    int playerError() const noexcept { return playerError_; }

    /// "Vantrel.MediaProbeError"
    std::string domain() const override;
    /// The kind's position in declaration order.
    std::int64_t code() const override;
    /// "MediaProbeError.<kind>", with mpv's own text of the error for a failed load.
    std::string description() const override;

private:
    Kind kind_;
    int playerError_;
};

namespace MediaProbe {

/// How long one measurement may take before it fails.
inline constexpr std::chrono::seconds defaultTimeout{10};

/// What the media at an http or https address holds. Fails with `MediaProbeError` (a failed
/// load, nothing within `timeout`), or with `CancellationError` at once when the caller is
/// cancelled. The player is made on the calling thread, its events are read on the global pool
/// as mpv wakes it, and it is destroyed on the pool: no caller waits for mpv's threads.
Architecture::Task<TrailerMediaDescription> describe(VantrelNetwork::URL url,
                                                     std::chrono::nanoseconds timeout = defaultTimeout);

} // namespace MediaProbe

} // namespace Vantrel
