#pragma once

// What the playback coordinator needs of the rest of the application, as eight functions so
// that it depends on nothing else: the signed-in owner, preparation, the video-site quality
// switch, progress checkpoints, telemetry events, error reports and the two clocks. The
// application's come from `livePlaybackServices` (shell); a test fills in the first two and
// keeps the defaults. Main executor only.

#include "architecture/runtime/Task.h"
#include "client/playback/MacPlaybackRequest.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel {

class MacPlaybackIssue;
class MacPreparedPlayback;

struct MacPlaybackServices {
    using UUID = boost::uuids::uuid;
    using Prepared = std::shared_ptr<MacPreparedPlayback>;

    /// The seconds `CLOCK_MONOTONIC` has counted since boot (it stops while the computer
    /// sleeps).
    static double systemUptime();
    /// Fails with `MacPlaybackIssue::providerUnavailable`: no video-site playback here yet.
    static Architecture::Task<Prepared> unavailableTrailerQuality(Prepared source, std::string optionID);

    /// The account signed in now.
    std::function<std::optional<UUID>()> activeOwner;
    /// Prepares a request for an account; throws playback issues, network errors, and a
    /// cancellation when the account is no longer the active one.
    std::function<Architecture::Task<Prepared>(MacPlaybackRequest, UUID)> prepare;
    /// Prepares a video-site trailer again in another quality.
    std::function<Architecture::Task<Prepared>(Prepared, std::string optionID)> prepareTrailerQuality =
        unavailableTrailerQuality;
    /// Records the whole minute reached (movies and episodes; others record nothing).
    std::function<void(const MacPlaybackRequest&, UUID, std::int64_t minute)> checkpoint =
        [](const MacPlaybackRequest&, UUID, std::int64_t) {};
    /// A playback telemetry event.
    std::function<void(const std::string& name, const MacPlaybackRequest&, UUID)> event =
        [](const std::string&, const MacPlaybackRequest&, UUID) {};
    /// An error report of a failed playback.
    std::function<void(const MacPlaybackIssue&, const MacPlaybackRequest&, UUID)> report =
        [](const MacPlaybackIssue&, const MacPlaybackRequest&, UUID) {};
    /// The wall clock.
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
    /// Seconds of a monotonic clock.
    std::function<double()> uptime = systemUptime;
};

} // namespace Vantrel
