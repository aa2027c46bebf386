#pragma once

#include "client/reporting/QueuedClientErrorReport.h"

#include <boost/uuid/uuid.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// Which reports the error reporter queues, and what counts as a duplicate. Pure functions.
class ErrorReportAdmission {
public:
    ErrorReportAdmission() = delete;

    /// An entry of a user operation (its own operation id, or a valid "operationID" detail) gets
    /// the event id derived from the operation, owner, generation and app session (a version 8
    /// UUID from SHA-256), the operation id, and the owner as the report's user. Others come
    /// back unchanged.
    static QueuedClientErrorReport canonicalized(const QueuedClientErrorReport& entry);
    /// False for cancellations and reports about the telemetry endpoints; for ownerless entries
    /// also for authentication failures.
    static bool shouldQueue(const QueuedClientErrorReport& entry);
    static bool representsCancellation(const ClientErrorReport& report);
    static bool representsTelemetrySubmission(const ClientErrorReport& report);
    static bool representsAuthenticationFailure(const ClientErrorReport& report);
    /// Owner, generation, app session, type, code, status, path and failure signature joined by
    /// "|"; for entries without operation id.
    static std::string fingerprint(const QueuedClientErrorReport& entry);
    static std::string normalizedFailureSignature(std::string_view message);
    /// Keeps fingerprints recorded at most `window` seconds from `now`, in either direction.
    static void pruneRecentFingerprints(std::map<std::string, VantrelNetwork::Date>& fingerprints,
                                        VantrelNetwork::Date now, double window);
    /// The newest `maximum` distinct ids, each at its latest position, in list order.
    static std::vector<boost::uuids::uuid> boundedOperationEventIDs(const std::vector<boost::uuids::uuid>& ids,
                                                                    std::size_t maximum);
};

} // namespace Vantrel
