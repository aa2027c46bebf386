#pragma once

// The app sessions of the session telemetry reporter: the active app session of the signed-in
// identity, the buffer of events recorded before an identity is known, the lock-guarded snapshot
// that any thread reads without waiting, and the normalization of names, screens and targets.

#include "client/telemetry/ClientSessionTelemetryBatch.h"
#include "client/telemetry/SessionTelemetryCorrelationContext.h"

#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

namespace SessionTelemetryLimits {
/// Longest reuse of an app session, and the largest offset any event carries (30 days).
inline constexpr std::int64_t maximumOffsetMilliseconds = 2'592'000'000;
inline constexpr std::size_t nameLimit = 64;
inline constexpr std::size_t screenLimit = 96;
inline constexpr std::size_t targetLimit = 128;
inline constexpr const char* unknownActionName = "unknown_action";
/// Events the pending-identity buffer holds, its "session_started" included.
inline constexpr std::size_t maximumPendingIdentityEvents = 250;
} // namespace SessionTelemetryLimits

/// Milliseconds from `openedAtUptime` to `uptime` (seconds), 0 when the difference is negative,
/// truncated toward zero and held within a signed 64-bit integer.
std::int64_t elapsedMilliseconds(double openedAtUptime, double uptime) noexcept;

/// The app session of the signed-in identity.
struct ActiveClientAppSession {
    boost::uuids::uuid ownerUserID;
    std::string authSessionGeneration;
    ClientSessionTelemetryAppSession descriptor;
    double openedAtUptime;
    std::int64_t nextSequence = 1;
    /// The last foreground or background step handled while it was active; never another step.
    std::optional<ClientSessionLifecycleEvent> lastLifecycleEvent;
};

/// The app session that collects events recorded before the reporter knows to whom they belong.
/// Its own "session_started" is event 0.
struct PendingIdentityClientAppSession {
    /// The owner captured by the explicit pending-identity submission that began it.
    std::optional<boost::uuids::uuid> sourceOwnerUserID;
    /// The auth-session generation of the correlation snapshot at that moment.
    std::optional<std::string> sourceAuthSessionGeneration;
    ClientSessionTelemetryAppSession descriptor;
    double openedAtUptime;
    std::int64_t nextSequence = 1;
    std::int64_t lastRecordedOffsetMilliseconds = 0;
    std::optional<ClientSessionLifecycleEvent> lastLifecycleEvent;
    std::vector<ClientSessionTelemetryEvent> events;
};

/// A copy of the active app session that any thread reads without waiting for the reporter.
class SessionTelemetryAppSessionSnapshot {
public:
    struct Value {
        boost::uuids::uuid userID;
        std::string authSessionGeneration;
        boost::uuids::uuid appSessionID;
        double openedAtUptime;
        std::int64_t lastRecordedOffsetMilliseconds;
    };

    std::optional<Value> value() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(std::optional<Value> value)
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

    /// The correlation context at `uptime`: the offset advances with the uptime since the
    /// session opened, is never behind the last recorded offset, and stays within 30 days.
    static std::optional<SessionTelemetryCorrelationContext> correlationContext(const std::optional<Value>& value,
                                                                               double uptime);

private:
    mutable std::mutex mutex_;
    std::optional<Value> value_;
};

namespace SessionTelemetryIdentifiers {

/// A lower-case identifier: the text before the first "(", trimmed; camel case split with "_"
/// ("openURL" → "open_url"); runs of ".", "-", "_" kept as one; separators trimmed from both ends;
/// at most `limit` characters. `fallback` when the text is empty or holds anything but ASCII
/// letters, digits, ".", "_" and "-", or when nothing remains.
std::string identifier(std::string_view text, std::string_view fallback, std::size_t limit);
/// Absent for absent text, or when `identifier` with an empty fallback gives nothing.
std::optional<std::string> optionalIdentifier(const std::optional<std::string>& text, std::size_t limit);

} // namespace SessionTelemetryIdentifiers

/// Removes events from `items[from…]` until at most `maximumCount` remain (or none is left after
/// `from`), in the order a full queue or buffer gives them up: "app_heartbeat" lifecycle events
/// first, then actions, then screens, then the rest, oldest first within each. The result is
/// what removing them one at a time would leave, in one pass over the list. `Items` is a vector
/// or a deque; a single eviction is one `erase`, which a deque does without moving the rest.
template <class Items, class EventOf>
void evictOverflow(Items& items, std::size_t from, std::size_t maximumCount, EventOf eventOf)
{
    if (items.size() <= maximumCount || items.size() <= from) {
        return;
    }
    std::size_t excess = std::min(items.size() - maximumCount, items.size() - from);
    const std::size_t evicted = excess;
    const auto rank = [](const ClientSessionTelemetryEvent& event) -> std::size_t {
        switch (event.kind()) {
        case ClientSessionEventKind::lifecycle:
            return event.name() == "app_heartbeat" ? 0 : 3;
        case ClientSessionEventKind::action:
            return 1;
        case ClientSessionEventKind::screen:
            return 2;
        }
        return 3;
    };
    std::array<std::size_t, 4> quota{};
    for (std::size_t index = from; index < items.size(); ++index) {
        ++quota[rank(eventOf(items[index]))];
    }
    for (std::size_t& count : quota) {
        count = std::min(count, excess);
        excess -= count;
    }
    if (evicted == 1) {
        for (std::size_t index = from; index < items.size(); ++index) {
            if (quota[rank(eventOf(items[index]))] > 0) {
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
                return;
            }
        }
    }
    std::size_t kept = from;
    for (std::size_t index = from; index < items.size(); ++index) {
        std::size_t& left = quota[rank(eventOf(items[index]))];
        if (left > 0) {
            --left;
            continue;
        }
        if (kept != index) {
            items[kept] = std::move(items[index]);
        }
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
}

/// Bounds the pending-identity buffer: while it holds more than `maximumCount` events, the first
/// heartbeat goes, else the first action, else the first screen, else the event at position 1;
/// the "session_started" at position 0 never goes.
std::vector<ClientSessionTelemetryEvent> boundedPendingIdentityEvents(std::vector<ClientSessionTelemetryEvent> events,
                                                                     std::size_t maximumCount);

} // namespace Vantrel
