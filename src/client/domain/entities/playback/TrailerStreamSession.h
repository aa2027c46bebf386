#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"
#include "network/core/URL.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Vantrel {

/// The body of a request for a trailer stream session. With both fields absent it is {}.
struct TrailerStreamSessionRequest {
    TrailerStreamSessionRequest(std::optional<std::string> playlistPath, std::optional<std::string> deviceFingerprint)
        : playlistPath(std::move(playlistPath)), deviceFingerprint(std::move(deviceFingerprint))
    {
    }

    std::optional<std::string> playlistPath;
    std::optional<std::string> deviceFingerprint;

    static TrailerStreamSessionRequest decode(const VantrelNetwork::JsonReader& reader);
    /// Writes only the fields that are present.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TrailerStreamSessionRequest&, const TrailerStreamSessionRequest&) = default;
};

/// A time-limited grant to stream a server trailer: `playbackURL` works until `expiresAt`;
/// from `renewAfter`, when given, the client asks for a fresh one. Carried as sent: nothing
/// checks the times against each other or against the clock.
struct TrailerStreamSession {
    using Date = VantrelNetwork::Date;

    TrailerStreamSession(VantrelNetwork::URL playbackURL, Date expiresAt, std::optional<Date> renewAfter)
        : playbackURL(std::move(playbackURL)), expiresAt(expiresAt), renewAfter(renewAfter)
    {
    }

    /// The playlist the player opens: an http or https URL, or a reference without a scheme,
    /// resolved against the server's address (a protocol-relative "//host/…" keeps its own
    /// host, which need not be the server's).
    VantrelNetwork::URL playbackURL;
    Date expiresAt;
    std::optional<Date> renewAfter;

    /// "playbackURL" and "expiresAt" are required. A playback address that is not a URL, or
    /// that names any scheme but http or https (file:, data:, …), fails as corrupted data
    /// ("Invalid URL string."), so the player is never pointed at anything else.
    static TrailerStreamSession decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const TrailerStreamSession&, const TrailerStreamSession&) = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::TrailerStreamSessionRequest> {
    std::size_t operator()(const Vantrel::TrailerStreamSessionRequest& value) const noexcept;
};
template <>
struct std::hash<Vantrel::TrailerStreamSession> {
    std::size_t operator()(const Vantrel::TrailerStreamSession& value) const noexcept;
};
