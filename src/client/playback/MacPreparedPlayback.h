#pragma once

#include "client/playback/PlaybackSession.h"
#include "client/playback/TrailerPlayback.h"
#include "client/session/StreamingAuthorizationContext.h"
#include "network/core/URL.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

/// A ready-made item for the media player, made by the video-site trailer preparation; opaque
/// to everything but the player driver that made it.
class MacPlayerItem {
public:
    virtual ~MacPlayerItem() = default;
};

/// How a source tells its player that it can no longer be played (a live slot whose membership
/// the server dropped and would not take back): the first report is kept and handed to the
/// handler, at once when it is already set, else when it is set. Main executor only.
class MacPlaybackSourceLoss {
public:
    using Handler = std::function<void(std::exception_ptr)>;

    void report(std::exception_ptr error);
    /// Replaces the handler; an empty one stops the telling.
    void setHandler(Handler handler);

private:
    Handler handler_;
    std::exception_ptr pending_;
    bool told_ = false;
};

/// One prepared, playable source: what the player opens and what must be undone once nobody
/// plays it (its stream authorizations and the source's own clean-up). Main executor only.
///
/// Its holder retires it exactly once with `retire()`. A playback dropped without `retire()`
/// is retired by its destructor, on the main executor, so its stream authorizations and a
/// live slot's lease never outlive it.
class MacPreparedPlayback {
public:
    struct Parameters {
        /// The downloaded file, the normalized grant URL or the live slot's stream URL.
        VantrelNetwork::URL url;
        bool isLocal = false;
        bool allowsExternalPlayback = false;
        std::optional<PlaybackSessionState> session{};
        std::shared_ptr<MacPlayerItem> playerItem{};
        std::vector<TrailerPlaybackOptionDescriptor> providerOptions{};
        std::optional<std::string> selectedProviderOptionID{};
        std::optional<double> expectedDurationSeconds{};
        bool hasAudioTrack = true;
        /// The stream authorizations registered for this source (all of one registration).
        std::vector<StreamingAuthorizationContext> authorizationContexts{};
        /// The source's own clean-up (a live slot's lease release); runs once, after the
        /// authorizations are withdrawn.
        std::function<void()> retirement{};
        /// Reports that the source stopped being playable while it is held (a live slot's
        /// lost membership); none for sources that cannot be lost.
        std::shared_ptr<MacPlaybackSourceLoss> loss{};
    };

    /// The player opens `playerURL`: for a source with authorizations, the loopback proxy URL
    /// of `url` under their registration, or `url` itself when that registration does not
    /// cover it (another host plays without the token); `url` for every other source. When the
    /// registration covers `url` but the proxy gives no URL (it could not start), the
    /// authorizations are withdrawn and this fails with `MacPlaybackIssue::preparationFailed`.
    static std::shared_ptr<MacPreparedPlayback> make(Parameters parameters);

    ~MacPreparedPlayback();
    MacPreparedPlayback(const MacPreparedPlayback&) = delete;
    MacPreparedPlayback& operator=(const MacPreparedPlayback&) = delete;

    const VantrelNetwork::URL& url() const noexcept { return url_; }
    /// What the player driver opens when there is no player item.
    const VantrelNetwork::URL& playerURL() const noexcept { return playerURL_; }
    bool isLocal() const noexcept { return isLocal_; }
    /// Kept for the player; this system has no external playback target, so the driver
    /// ignores it.
    bool allowsExternalPlayback() const noexcept { return allowsExternalPlayback_; }
    const std::optional<PlaybackSessionState>& session() const noexcept { return session_; }
    const std::shared_ptr<MacPlayerItem>& playerItem() const noexcept { return playerItem_; }
    const std::vector<TrailerPlaybackOptionDescriptor>& providerOptions() const noexcept { return providerOptions_; }
    const std::optional<std::string>& selectedProviderOptionID() const noexcept { return selectedProviderOptionID_; }
    std::optional<double> expectedDurationSeconds() const noexcept { return expectedDurationSeconds_; }
    bool hasAudioTrack() const noexcept { return hasAudioTrack_; }
    const std::shared_ptr<MacPlaybackSourceLoss>& loss() const noexcept { return loss_; }
    bool isRetired() const noexcept { return retired_; }
    /// The stream registrations of this source, each once, in the order first met.
    std::vector<boost::uuids::uuid> registrationIDs() const;

    /// Withdraws the stream authorizations (running transfers finish) and runs the clean-up;
    /// only the first call does anything.
    void retire();

private:
    MacPreparedPlayback(Parameters parameters, VantrelNetwork::URL playerURL);

    VantrelNetwork::URL url_;
    VantrelNetwork::URL playerURL_;
    bool isLocal_;
    bool allowsExternalPlayback_;
    std::optional<PlaybackSessionState> session_;
    std::shared_ptr<MacPlayerItem> playerItem_;
    std::vector<TrailerPlaybackOptionDescriptor> providerOptions_;
    std::optional<std::string> selectedProviderOptionID_;
    std::optional<double> expectedDurationSeconds_;
    bool hasAudioTrack_;
    std::vector<StreamingAuthorizationContext> authorizationContexts_;
    std::function<void()> retirement_;
    std::shared_ptr<MacPlaybackSourceLoss> loss_;
    bool retired_ = false;
};

} // namespace Vantrel
