#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"
#include "network/core/URL.h"
#include "network/request/BodyRequest.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The body of a playback-session request; absent fields write no key ({} with neither).
struct PlaybackSessionRequestPayload {
    PlaybackSessionRequestPayload(std::optional<std::string> playlistPath, std::optional<std::string> deviceFingerprint)
        : playlistPath(std::move(playlistPath)), deviceFingerprint(std::move(deviceFingerprint))
    {
    }

    std::optional<std::string> playlistPath;
    std::optional<std::string> deviceFingerprint;

    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const PlaybackSessionRequestPayload&, const PlaybackSessionRequestPayload&) = default;
};

/// The server's grant: a time-limited playback URL, its expiry, when to renew it and the
/// session's id.
struct PlaybackSessionResponsePayload {
    using Date = VantrelNetwork::Date;

    VantrelNetwork::URL playbackURL;
    Date expiresAt;
    std::optional<Date> renewAfter;
    std::optional<boost::uuids::uuid> playbackSessionID;

    /// "playbackURL" (a URL) and "expiresAt" are required and a present "renewAfter" must be a
    /// date, else the reply fails; a missing, null or unreadable "playbackSessionID" is absent.
    /// With the snake-case key rule "expires_at" and "renew_after" match too, "playback_url"
    /// and "playback_session_id" do not.
    static PlaybackSessionResponsePayload decode(const VantrelNetwork::JsonReader& reader);
};

/// POST "/api/streams/<identifier>/playback-sessions" with the default JSON headers, the
/// owner in the expected-user header and the playlist path, if any, in the body.
///
/// The identifier goes into the path as it is (the colons of "movie:<id>" stay), so one that
/// could reach another server path is refused with `NetworkError::invalidURL()` before anything
/// is sent: empty, "." or "..", or holding "/", "\\", "%" or a control character.
class MacPlaybackSessionRequest final : public VantrelNetwork::PostRequest<PlaybackSessionRequestPayload> {
public:
    MacPlaybackSessionRequest(std::string identifier, std::optional<std::string> playlistPath,
                              const boost::uuids::uuid& ownerUserID);

    std::string path() const override { return path_; }
    std::optional<VantrelNetwork::HTTPHeaders> headers() const override { return headers_; }
    std::optional<PlaybackSessionRequestPayload> body() const override { return body_; }
    VantrelNetwork::URLRequest asURLRequest(const VantrelNetwork::URL& baseURL) const override;

    const std::string& identifier() const noexcept { return identifier_; }

private:
    std::string identifier_;
    std::string path_;
    VantrelNetwork::HTTPHeaders headers_;
    PlaybackSessionRequestPayload body_;
};

/// The playback-session grant a prepared playback keeps. Equal when URL, expiry and renewal
/// time are: a renewal that only changes the session id is the same state.
struct PlaybackSessionState {
    using Date = VantrelNetwork::Date;

    PlaybackSessionState(VantrelNetwork::URL playbackURL, Date expiresAt, std::optional<Date> renewAfter,
                         std::optional<boost::uuids::uuid> playbackSessionID)
        : playbackURL(std::move(playbackURL)), expiresAt(expiresAt), renewAfter(renewAfter),
          playbackSessionID(playbackSessionID)
    {
    }

    VantrelNetwork::URL playbackURL;
    Date expiresAt;
    std::optional<Date> renewAfter;
    std::optional<boost::uuids::uuid> playbackSessionID;

    friend bool operator==(const PlaybackSessionState& lhs, const PlaybackSessionState& rhs)
    {
        return lhs.playbackURL == rhs.playbackURL && lhs.expiresAt == rhs.expiresAt && lhs.renewAfter == rhs.renewAfter;
    }
};

/// The two lifetime rules of a grant.
namespace PlaybackSessionLifetimePolicy {
using Date = VantrelNetwork::Date;

/// The state of a grant, its renewal time clamped to the expiry.
PlaybackSessionState issuedState(VantrelNetwork::URL playbackURL, Date expiresAt, std::optional<Date> renewAfter,
                                 std::optional<boost::uuids::uuid> playbackSessionID);
/// When to renew: `leadTimeSeconds` before the expiry, or the renewal time when that is earlier.
Date refreshDate(Date expiresAt, std::optional<Date> renewAfter, double leadTimeSeconds);
} // namespace PlaybackSessionLifetimePolicy

} // namespace Vantrel
