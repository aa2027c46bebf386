#pragma once

// Turns one playback request, for the user it is made for (the owner), into a prepared,
// playable source: the downloaded file when the request's media has one on this computer;
// otherwise, only for a signed-in owner, a video-site trailer, a live slot held by a lease, or
// a playback-session grant whose stream path is then authorized for the player. A server
// trailer that cannot be prepared falls back to its video-site key when the request has one.
//
// After every wait the owner must still be the signed-in user and the calling task must not be
// cancelled, else the preparation fails with `CancellationError`; a stream path is authorized
// only once every check has passed. Keeps no state between calls but its live-slot leases.
// Main executor only; no log lines and no telemetry (the coordinator reports the outcome).

#include "architecture/runtime/Task.h"
#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/entities/downloads/MediaDownload.h"
#include "client/playback/MacPlaybackRequest.h"
#include "network/client/NetworkClient.h"
#include "network/core/URL.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class MacLivePlaybackLeaseStore;
class MacPreparedPlayback;

class MacPlaybackPreparation final {
public:
    using UUID = boost::uuids::uuid;
    using Date = std::chrono::system_clock::time_point;
    using Prepared = std::shared_ptr<MacPreparedPlayback>;

    struct Dependencies {
        /// The server: the base of stream authorization and of the live stream URL, and the
        /// reference of the grant URL check.
        APIConfiguration configuration;
        /// Who is signed in now.
        std::function<std::optional<UUID>()> activeOwner;
        /// The stored session with its tokens.
        std::function<Architecture::Task<std::optional<UserSession>>()> currentSession;
        /// The download records the local-file choice may use.
        std::function<Architecture::Task<std::vector<MediaDownload>>()> downloads;
        /// The authenticated client of the session request and the live slot requests.
        std::shared_ptr<VantrelNetwork::NetworkClient> client;

        // Defaults when empty.
        /// A regular file this process may read exists at the URL's path (links followed).
        std::function<bool(const VantrelNetwork::URL&)> localFileExists;
        /// The wall clock of the grant expiry check.
        std::function<Date()> now;
        /// Prepares a video-site trailer by its key. Default: fails with
        /// `MacPlaybackIssue::providerUnavailable` (no video-site playback on this system yet).
        std::function<Architecture::Task<Prepared>(std::string key)> prepareProvider;
        /// The pause between two reads of a live slot: 1 s on the continuous clock, ended by
        /// cancellation.
        std::function<Architecture::Task<void>()> waitForSlot;
        /// The continuous clock that the live slot's 30 s deadline is measured on.
        std::function<std::chrono::nanoseconds()> continuousNow;
        /// The pause between the heartbeats of a live slot lease (the lease store's default).
        std::function<Architecture::Task<void>()> heartbeatPause;
    };

    /// Also makes the live-slot lease store, whose join, heartbeat and leave go through the
    /// client with the owner's expected-user header.
    explicit MacPlaybackPreparation(Dependencies dependencies);
    ~MacPlaybackPreparation();
    MacPlaybackPreparation(const MacPlaybackPreparation&) = delete;
    MacPlaybackPreparation& operator=(const MacPlaybackPreparation&) = delete;

    /// A new prepared playback the caller owns and must retire. Fails with a playback issue, the
    /// client's or the download records' error, the movie stream path's error, or
    /// `CancellationError`.
    Architecture::Task<Prepared> prepare(MacPlaybackRequest request, UUID owner);

    /// The live-slot leases of this preparation.
    const std::shared_ptr<MacLivePlaybackLeaseStore>& leases() const noexcept { return leases_; }

    /// The one stream path a server trailer's grant authorizes: "/api/trailers/<asset id>/stream"
    /// (the identifier in lower case).
    static std::string trailerStreamPathPrefix(const TrailerPlaybackMetadata& trailer);

    /// The standard file test: `access(R_OK)` on the path of a file URL that names a regular
    /// file, symbolic links followed.
    static bool readableRegularFileExists(const VantrelNetwork::URL& url);

    /// What the preparation and its live branch share; one per preparation, kept alive by
    /// every call in flight.
    struct Context;

private:
    std::shared_ptr<Context> context_;
    std::shared_ptr<MacLivePlaybackLeaseStore> leases_;
};

} // namespace Vantrel
