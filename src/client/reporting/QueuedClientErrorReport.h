#pragma once

#include "client/telemetry/ClientErrorReport.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Vantrel {

/// What recognises a queue entry: owner, auth-session generation, app session and event id.
struct ErrorReporterQueueIdentity {
    std::optional<boost::uuids::uuid> ownerUserID;
    std::optional<std::string> authSessionGeneration;
    std::optional<boost::uuids::uuid> appSessionID;
    boost::uuids::uuid eventID;

    bool operator==(const ErrorReporterQueueIdentity&) const = default;
};

/// One entry of the error report queue. An ownerless entry has no generation and its report is
/// anonymous; an owned entry has a trimmed, non-empty generation and its report names the owner.
///
/// Stored form: an object with "ownerUserID", "authSessionGeneration" and "operationID" when
/// present (identifiers in upper-case text) and "report" always.
struct QueuedClientErrorReport {
    std::optional<boost::uuids::uuid> ownerUserID;
    std::optional<std::string> authSessionGeneration;
    ClientErrorReport report;
    std::optional<boost::uuids::uuid> operationID;

    ErrorReporterQueueIdentity identity() const;

    static QueuedClientErrorReport decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    bool operator==(const QueuedClientErrorReport&) const = default;
};

/// The authorization session of the stored credential, as the reporter reads it.
struct ErrorReporterAuthorizationContext {
    boost::uuids::uuid userID;
    /// Trimmed, never empty.
    std::string authSessionGeneration;
    std::optional<std::string> credentialGeneration;

    /// Same user and auth-session generation; the credential generation is not compared.
    bool hasSameAuthSession(const ErrorReporterAuthorizationContext& other) const
    {
        return userID == other.userID && authSessionGeneration == other.authSessionGeneration;
    }

    bool operator==(const ErrorReporterAuthorizationContext&) const = default;
};

} // namespace Vantrel

template <>
struct std::hash<Vantrel::ErrorReporterQueueIdentity> {
    std::size_t operator()(const Vantrel::ErrorReporterQueueIdentity& identity) const noexcept;
};
