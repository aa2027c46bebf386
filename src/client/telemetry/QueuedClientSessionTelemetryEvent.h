#pragma once

#include "client/telemetry/ClientSessionTelemetryBatch.h"

#include <boost/uuid/uuid.hpp>

#include <optional>
#include <string>

namespace Vantrel {

/// The stored session's identity as the telemetry reporter sees it: the user, the credential
/// (changes whenever either token changes) and the sign-in (stays while the refresh token stays).
struct SessionTelemetryAuthorizationContext {
    boost::uuids::uuid userID;
    std::optional<std::string> credentialGeneration;
    std::string authSessionGeneration;

    /// Same user and same sign-in; the credential is not compared.
    bool hasSameAuthSession(const SessionTelemetryAuthorizationContext& other) const noexcept
    {
        return userID == other.userID && authSessionGeneration == other.authSessionGeneration;
    }
    bool operator==(const SessionTelemetryAuthorizationContext&) const = default;
};

/// One entry of the session telemetry queue: the event with the owner, the owner's auth-session
/// generation and the app session it was recorded in.
///
/// Stored form: {"appSession":{…},"authSessionGeneration":"…","event":{…},"ownerUserID":"…"}, all
/// four keys required, UUIDs upper case, dates as the coder writes them (ISO 8601 for the queue).
struct QueuedClientSessionTelemetryEvent {
    boost::uuids::uuid ownerUserID;
    std::string authSessionGeneration;
    ClientSessionTelemetryAppSession appSession;
    ClientSessionTelemetryEvent event;

    void encode(VantrelNetwork::JsonWriter& writer) const;
    static QueuedClientSessionTelemetryEvent decode(const VantrelNetwork::JsonReader& reader);

    bool operator==(const QueuedClientSessionTelemetryEvent&) const = default;
};

} // namespace Vantrel
