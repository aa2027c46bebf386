#pragma once

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace Vantrel {

/// Where the signed-in user stands in telemetry at one moment: the owner, the owner's
/// auth-session generation, the active app session and the milliseconds since it opened. Error
/// reports are stamped with it and diagnostic actions take it as their origin. Held in memory
/// only; it has no JSON form.
class SessionTelemetryCorrelationContext {
public:
    /// A negative offset is raised to 0; everything else is kept as given.
    SessionTelemetryCorrelationContext(const boost::uuids::uuid& userID, std::string authSessionGeneration,
                                       const boost::uuids::uuid& appSessionID,
                                       std::int64_t monotonicOffsetMilliseconds)
        : userID_(userID),
          authSessionGeneration_(std::move(authSessionGeneration)),
          appSessionID_(appSessionID),
          monotonicOffsetMilliseconds_(std::max<std::int64_t>(monotonicOffsetMilliseconds, 0))
    {
    }

    const boost::uuids::uuid& userID() const noexcept { return userID_; }
    const std::string& authSessionGeneration() const noexcept { return authSessionGeneration_; }
    const boost::uuids::uuid& appSessionID() const noexcept { return appSessionID_; }
    /// Never negative.
    std::int64_t monotonicOffsetMilliseconds() const noexcept { return monotonicOffsetMilliseconds_; }

    bool operator==(const SessionTelemetryCorrelationContext&) const = default;

private:
    boost::uuids::uuid userID_;
    std::string authSessionGeneration_;
    boost::uuids::uuid appSessionID_;
    std::int64_t monotonicOffsetMilliseconds_;
};

} // namespace Vantrel
