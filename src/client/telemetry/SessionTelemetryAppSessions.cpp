/*
 * Holds the arithmetic and text rules behind telemetry app sessions: uptime becomes an event
 * offset, free text becomes an identifier, and the pending buffer is kept within its bound. The
 * correlation context builds on the elapsed time and works on a copied snapshot value, so it takes
 * no lock. Nothing here keeps state between calls.
 */
#include "client/telemetry/SessionTelemetryAppSessions.h"

#include "network/support/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel {

std::int64_t elapsedMilliseconds(double openedAtUptime, double uptime) noexcept
{
    const double milliseconds = (uptime - openedAtUptime) * 1000.0;
    // Negated on purpose: a comparison with NaN is false, so `milliseconds <= 0` would let NaN
    // through to the cast.
    if (!(milliseconds > 0)) {
        return 0; // negative, zero or not a number
    }
    // 2^63 as a double; anything at or past it is held at the largest integer.
    constexpr double limit = 9'223'372'036'854'775'808.0;
    // Casting a double outside the integer's range is undefined, so the limit is checked before
    // the cast.
    if (milliseconds >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(milliseconds); // truncates toward zero
}

std::optional<SessionTelemetryCorrelationContext>
SessionTelemetryAppSessionSnapshot::correlationContext(const std::optional<Value>& value, double uptime)
{
    if (!value) {
        return std::nullopt;
    }
    // Opened at 100 s and read at 102.5 s gives 2500; if the last recorded offset is 3000, the
    // result is 3000, so offsets don't step back.
    const std::int64_t offset =
        std::clamp<std::int64_t>(std::max(elapsedMilliseconds(value->openedAtUptime, uptime),
                                          value->lastRecordedOffsetMilliseconds),
                                 0, SessionTelemetryLimits::maximumOffsetMilliseconds);
    return SessionTelemetryCorrelationContext(value->userID, value->authSessionGeneration, value->appSessionID, offset);
}

namespace SessionTelemetryIdentifiers {

namespace {

bool isUpper(char c) noexcept { return c >= 'A' && c <= 'Z'; }
bool isLowerOrDigit(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isSeparator(char c) noexcept { return c == '.' || c == '_' || c == '-'; }

} // namespace

std::string identifier(std::string_view text, std::string_view fallback, std::size_t limit)
{
    // Without a "(", find returns npos and substr keeps the whole text.
    const std::string_view base = VantrelNetwork::Text::trimmingWhitespaceAndNewlines(text.substr(0, text.find('(')));
    if (base.empty() ||
        !std::all_of(base.begin(), base.end(), [](char c) { return isUpper(c) || isLowerOrDigit(c) || isSeparator(c); })) {
        return std::string(fallback);
    }
    std::string result;
    bool afterLower = false;
    bool afterSeparator = false;
    for (const char c : base) {
        if (isUpper(c)) {
            // Splits only after a lower-case letter or digit, so a run of capitals stays together:
            // "loadURLNow" becomes "load_urlnow".
            if (afterLower && !result.ends_with('_')) {
                result.push_back('_');
            }
            result.push_back(static_cast<char>(c - 'A' + 'a'));
            afterLower = false;
            afterSeparator = false;
        } else if (isLowerOrDigit(c)) {
            result.push_back(c);
            afterLower = true;
            afterSeparator = false;
        } else {
            // Skips leading separators and keeps the first of a run: "a.-b" becomes "a.b".
            if (!result.empty() && !afterSeparator) {
                result.push_back(c == '_' ? '_' : c);
            }
            afterLower = false;
            afterSeparator = true;
        }
        if (result.size() >= limit) {
            break;
        }
    }
    const std::size_t first = result.find_first_not_of("._-");
    // Text made only of separators, such as "--", ends here with nothing collected.
    if (first == std::string::npos) {
        return std::string(fallback);
    }
    result = result.substr(first, result.find_last_not_of("._-") - first + 1);
    return result.substr(0, limit);
}

std::optional<std::string> optionalIdentifier(const std::optional<std::string>& text, std::size_t limit)
{
    if (!text) {
        return std::nullopt;
    }
    std::string result = identifier(*text, "", limit);
    return result.empty() ? std::nullopt : std::optional<std::string>(std::move(result));
}

} // namespace SessionTelemetryIdentifiers

std::vector<ClientSessionTelemetryEvent> boundedPendingIdentityEvents(std::vector<ClientSessionTelemetryEvent> events,
                                                                     std::size_t maximumCount)
{
    // Starting at 1 keeps position 0 out of reach, even when maximumCount is 0. With 252 events, a
    // bound of 250, one heartbeat and several actions, the heartbeat and the oldest action go.
    evictOverflow(events, 1, maximumCount, [](const ClientSessionTelemetryEvent& event) -> const auto& { return event; });
    return events;
}

} // namespace Vantrel
