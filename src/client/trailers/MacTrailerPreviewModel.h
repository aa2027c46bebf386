#pragma once

// The muted trailer preview behind a title's hero: plays the title's trailer from the server
// (through a playback-session grant) or from the video site, loops it while the preview may
// play, recovers from failures with growing pauses, renews the server's grant before it ends,
// and lets nothing of superseded work or of another signed-in user reach the screen. One model
// per preview; main executor only; no Qt. Its observable fields change only when their value
// does.

#include "architecture/logging/Logger.h"
#include "architecture/presentation/Observable.h"
#include "architecture/runtime/Spawn.h"
#include "architecture/runtime/Task.h"
#include "client/config/APIConfiguration.h"
#include "client/domain/entities/account/UserSession.h"
#include "client/domain/entities/movie/VideoItem.h"
#include "client/domain/entities/playback/TrailerStreamSession.h"
#include "client/playback/MacPlaybackDriving.h"
#include "client/playback/MacPlaybackIssue.h"
#include "client/session/StreamingAuthorizationContext.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class MacPreparedPlayback;
class TrailerPreviewMutePreference;

/// The player the preview shows: its driver and the driver's load of the current source; each
/// load is another player, although the driver is reused.
struct MacTrailerPreviewPlayer {
    std::shared_ptr<MacPlaybackDriving> driver;
    std::uint64_t load = 0;

    friend bool operator==(const MacTrailerPreviewPlayer& lhs, const MacTrailerPreviewPlayer& rhs)
    {
        return lhs.driver == rhs.driver && lhs.load == rhs.load;
    }
};

class MacTrailerPreviewModel final : public std::enable_shared_from_this<MacTrailerPreviewModel> {
public:
    using UUID = boost::uuids::uuid;
    using Date = std::chrono::system_clock::time_point;
    using Duration = std::chrono::nanoseconds;
    using Prepared = std::shared_ptr<MacPreparedPlayback>;

    using AuthorizeGrant = std::function<Architecture::Task<std::vector<StreamingAuthorizationContext>>(
        const TrailerPlaybackMetadata&, const APIConfiguration&, UUID owner)>;

    /// Every collaborator; the ones marked "required" have no default.
    struct Collaborators {
        /// The signed-in user now (required).
        std::function<std::optional<UUID>()> activeOwner;
        /// The server's grant of a trailer it streams itself (required).
        std::function<Architecture::Task<TrailerStreamSession>(TrailerPlaybackMetadata)> issueSession;
        /// The stream authorizations of a server grant for `owner`: the player window's trailer
        /// grant (one prefix, "/api/trailers/<asset id>/stream", with the owner's token). Empty:
        /// none, and the player meets a server that asks for the token unauthorized.
        AuthorizeGrant authorizeGrant;
        /// The shared sound choice (required).
        std::shared_ptr<TrailerPreviewMutePreference> mute;
        /// The wall clock of grant expiry and video-site freshness. Default: the system clock.
        std::function<Date()> now;
        /// Prepares a video-site trailer by its key. Default: fails with `providerUnavailable`.
        std::function<Architecture::Task<Prepared>(std::string key)> prepareProvider;
        Duration firstFrameTimeout = std::chrono::seconds(12);
        std::vector<Duration> recoveryDelays{std::chrono::seconds(1), std::chrono::seconds(4), std::chrono::seconds(12),
                                             std::chrono::seconds(60)};
        /// Sleeps; throws when its task is cancelled. Default: the continuous clock.
        std::function<Architecture::Task<void>(Duration)> wait;
        /// Never plays. Default: ARCHITECTURE_SNAPSHOT_TESTING is exactly "1".
        std::optional<bool> snapshotTesting;
        /// A player driver without statistics that keeps no display awake (required).
        std::function<std::shared_ptr<MacPlaybackDriving>()> makeDriver;
        /// Drops the video site's remembered selections of a key, so a retry after a player
        /// failure extracts afresh. Default: the application's selection cache.
        std::function<void(const std::string& key)> forgetSelections;
        /// The three diagnostic lines (category "MacTrailerPreview"). Default: none.
        std::shared_ptr<Architecture::Logger> logger;
    };

    static std::shared_ptr<MacTrailerPreviewModel> make(Collaborators collaborators);
    /// The player window's authorization of a trailer grant over the stored session: the owner's
    /// access token for the trailer's stream path under the server's base URL. Fails with
    /// `CancellationError` when the stored session is not the owner's.
    static AuthorizeGrant grantAuthorization(std::function<Architecture::Task<std::optional<UserSession>>()> currentSession);
    ~MacTrailerPreviewModel();
    MacTrailerPreviewModel(const MacTrailerPreviewModel&) = delete;
    MacTrailerPreviewModel& operator=(const MacTrailerPreviewModel&) = delete;

    // Observable state.
    Architecture::Observable<std::optional<MacTrailerPreviewPlayer>> player;
    Architecture::Observable<bool> isReadyToDisplay{false};
    Architecture::Observable<bool> hasAudioTrack{false};
    Architecture::Observable<bool> isMuted{true};
    /// The generation of the published player; the renderer hands it back with its first frame.
    Architecture::Observable<UUID> displayGeneration;

    /// The video to show and whether it may play now; a changed video, server or user starts
    /// over, the same ones only change whether it plays.
    void configure(std::optional<VideoItem> video, APIConfiguration configuration, bool isActive);
    void setActive(bool active);
    /// Ends everything for the current video and forgets the user.
    void stop();
    /// Stores the choice for every preview and applies it to the player.
    void setMuted(bool muted);
    /// The renderer drew the first frame of `shown` in `generation`.
    void displayBecameReady(const MacTrailerPreviewPlayer& shown, const UUID& generation);

    /// Playback metadata of kind "hls" in any letter case: the server streams the trailer itself.
    static bool isServerHosted(const VideoItem& video);

    bool isActive() const noexcept { return isActive_; }
    std::int64_t recoveryAttempt() const noexcept { return recoveryAttempt_; }
    bool recoveryExhausted() const noexcept { return recoveryExhausted_; }

private:
    explicit MacTrailerPreviewModel(Collaborators collaborators);

    /// What a preparation needs, taken when it starts: nothing of the model is trusted after a
    /// suspension without the generation and owner checks.
    struct Start;

    void prepare(const VideoItem& video, const UUID& owner, bool forceProvider);
    static Architecture::Task<void> runPreparation(std::weak_ptr<MacTrailerPreviewModel> weak, std::shared_ptr<Start> start);
    static Architecture::Task<Prepared> serverSource(std::shared_ptr<Start> start);
    static Architecture::Task<Prepared> providerSource(const VideoItem& video,
                                                       std::function<Architecture::Task<Prepared>(std::string)> prepare);
    bool stillCurrent(const UUID& generation, const std::optional<UUID>& owner) const;
    void apply(Prepared prepared, bool fromProvider, const UUID& generation);
    void retirePlayback();
    void clearTasks();

    // Events, recovery and renewal.
    void receive(const MacPlaybackDriverEvent& event, const UUID& generation);
    void restartAtEnd(const UUID& generation);
    void scheduleFirstFrameWatchdog(const UUID& generation);
    void recover(const MacPlaybackIssue& issue, bool terminal);
    void scheduleRenewal();
    void log(const std::string& line) const;
    /// Runs `body` on the main executor after `delay` unless cancelled, the model is gone, or
    /// the generation moved on.
    Architecture::TaskHandle<void> after(Duration delay, std::function<void(MacTrailerPreviewModel&)> body);
    void applyMute();

    Collaborators collaborators_;
    bool snapshotTesting_;
    Architecture::Subscription muteSubscription_;

    std::shared_ptr<MacPreparedPlayback> source_;
    std::shared_ptr<MacPlaybackDriving> driver_;
    std::uint64_t loads_ = 0;
    std::optional<Architecture::TaskHandle<void>> loading_;
    std::optional<Architecture::TaskHandle<void>> renewal_;
    std::optional<Architecture::TaskHandle<void>> loopTask_;
    std::optional<Architecture::TaskHandle<void>> firstFrameWatchdog_;
    std::optional<Architecture::TaskHandle<void>> recovery_;
    bool usedProvider_ = false;
    std::optional<Date> providerPreparedAt_;
    std::optional<MacPlaybackIssue> providerRestriction_;
    std::int64_t recoveryAttempt_ = 0;
    bool recoveryExhausted_ = false;
    std::optional<VideoItem> video_;
    APIConfiguration configuration_;
    UUID generation_;
    std::optional<UUID> owner_;
    bool isActive_ = false;
};

} // namespace Vantrel
