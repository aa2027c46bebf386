#include "client/domain/entities/analytics/AdminUserSessionActivity.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/text/TextPatterns.h"

#include <limits>

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

std::optional<std::size_t> AdminSessionVocabularyDetail::match(std::string_view text, const std::string_view* named,
                                                               std::size_t namedCount,
                                                               const std::pair<std::string_view, std::size_t>* aliases,
                                                               std::size_t aliasCount)
{
    const auto find = [&](std::string_view candidate) -> std::optional<std::size_t> {
        for (std::size_t index = 1; index < namedCount; ++index) {
            if (named[index] == candidate) {
                return index;
            }
        }
        for (std::size_t index = 0; index < aliasCount; ++index) {
            if (aliases[index].first == candidate) {
                return aliases[index].second;
            }
        }
        return std::nullopt;
    };
    // A text that is already a raw value is its own trimmed, lower-cased form.
    if (const std::optional<std::size_t> exact = find(text)) {
        return exact;
    }
    return find(TextPatterns::lowercased(TextPatterns::trimmingWhitespace(text)));
}

AdminUserSessionActivity AdminUserSessionActivity::decode(const JsonReader& reader)
{
    const auto id = CatalogCoding::decodeUUID(reader, "id");
    const auto userID = CatalogCoding::decodeUUID(reader, "userID");
    auto userEmail = reader.decode<std::string>("userEmail");
    auto userDisplayName = reader.decodeIfPresent<std::string>("userDisplayName");
    auto deviceLabel = reader.decodeIfPresent<std::string>("deviceLabel");
    auto appVersion = reader.decodeIfPresent<std::string>("appVersion");
    const auto startedAt = reader.decode<Date>("startedAt");
    const auto lastSeenAt = reader.decode<Date>("lastSeenAt");
    const auto endedAt = reader.decodeIfPresent<Date>("endedAt");
    const auto durationSeconds = reader.decode<std::int64_t>("durationSeconds");
    const auto isActive = reader.decode<bool>("isActive");
    auto endReason = reader.decodeIfPresent<std::string>("endReason");
    return AdminUserSessionActivity(id, userID, std::move(userEmail), std::move(userDisplayName), std::move(deviceLabel),
                                    std::move(appVersion), startedAt, lastSeenAt, endedAt, durationSeconds, isActive,
                                    std::move(endReason));
}

void AdminUserSessionActivity::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeUUID(writer, "userID", userID);
    writer.encode("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encode("startedAt", startedAt);
    writer.encode("lastSeenAt", lastSeenAt);
    writer.encodeIfPresent("endedAt", endedAt);
    writer.encode("durationSeconds", durationSeconds);
    writer.encode("isActive", isActive);
    writer.encodeIfPresent("endReason", endReason);
}

AdminClientAppSessionState AdminClientAppSessionSummary::resolvedState() const
{
    if (state) {
        return *state;
    }
    if (isOpen) {
        return AdminClientAppSessionStateCase::active;
    }
    if (endAccuracy && endAccuracy->value() == AdminClientAppSessionEndAccuracyCase::inferred) {
        return AdminClientAppSessionStateCase::inferredEnded;
    }
    return AdminClientAppSessionStateCase::terminated;
}

std::int64_t AdminClientAppSessionSummary::normalizedDurationSeconds() const noexcept
{
    const Date end = effectiveEndedAt ? *effectiveEndedAt : endedAt ? *endedAt : lastEventAt ? *lastEventAt : openedAt;
    // Dates far out are held at the limits of a date; their distance overflows the date's own
    // 64-bit count, so the counts are subtracted in 128 bits.
    const __int128 ticks = static_cast<__int128>(end.time_since_epoch().count()) -
                           static_cast<__int128>(openedAt.time_since_epoch().count());
    constexpr __int128 ticksPerSecond = Date::period::den / Date::period::num;
    const __int128 seconds = ticks / ticksPerSecond; // toward zero
    if (seconds <= 0) {
        return 0;
    }
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    return seconds > largest ? largest : static_cast<std::int64_t>(seconds);
}

AdminClientAppSessionSummary AdminClientAppSessionSummary::decode(const JsonReader& reader)
{
    const auto date = [&reader](std::string_view key) { return reader.decodeIfPresent<Date>(key); };
    const auto text = [&reader](std::string_view key) { return reader.decodeIfPresent<std::string>(key); };
    const auto id = CatalogCoding::decodeUUID(reader, "id");
    const auto schemaVersion = reader.decode<std::int64_t>("schemaVersion");
    auto appVersion = text("appVersion");
    auto platform = text("platform");
    auto deviceLabel = text("deviceLabel");
    const auto openedAt = reader.decode<Date>("openedAt");
    const auto lastEventAt = date("lastEventAt");
    const auto endedAt = date("endedAt");
    const auto exactEndedAt = date("exactEndedAt");
    const auto inferredEndedAt = date("inferredEndedAt");
    const auto effectiveEndedAt = date("effectiveEndedAt");
    auto endReason = text("endReason");
    auto endSource = text("endSource");
    auto endAccuracy = reader.decodeIfPresent<AdminClientAppSessionEndAccuracy>("endAccuracy");
    const auto inferenceStaleAt = date("inferenceStaleAt");
    auto state = reader.decodeIfPresent<AdminClientAppSessionState>("state");
    const auto isOpen = reader.decode<bool>("isOpen");
    return AdminClientAppSessionSummary(id, schemaVersion, std::move(appVersion), std::move(platform),
                                        std::move(deviceLabel), openedAt, lastEventAt, endedAt, std::move(endReason),
                                        std::move(endSource), isOpen, exactEndedAt, inferredEndedAt, effectiveEndedAt,
                                        std::move(endAccuracy), inferenceStaleAt, std::move(state));
}

void AdminClientAppSessionSummary::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encode("schemaVersion", schemaVersion);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encodeIfPresent("platform", platform);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encode("openedAt", openedAt);
    writer.encodeIfPresent("lastEventAt", lastEventAt);
    writer.encodeIfPresent("endedAt", endedAt);
    writer.encodeIfPresent("exactEndedAt", exactEndedAt);
    writer.encodeIfPresent("inferredEndedAt", inferredEndedAt);
    writer.encodeIfPresent("effectiveEndedAt", effectiveEndedAt);
    writer.encodeIfPresent("endReason", endReason);
    writer.encodeIfPresent("endSource", endSource);
    writer.encodeIfPresent("endAccuracy", endAccuracy);
    writer.encodeIfPresent("inferenceStaleAt", inferenceStaleAt);
    writer.encodeIfPresent("state", state);
    writer.encode("isOpen", isOpen);
}

AdminUserSessionTimelineTargetDisplay AdminUserSessionTimelineTargetDisplay::decode(const JsonReader& reader)
{
    auto title = reader.decode<std::string>("title");
    const auto seasonNumber = reader.decodeIfPresent<std::int64_t>("seasonNumber");
    const auto episodeNumber = reader.decodeIfPresent<std::int64_t>("episodeNumber");
    return AdminUserSessionTimelineTargetDisplay(std::move(title), seasonNumber, episodeNumber);
}

void AdminUserSessionTimelineTargetDisplay::encode(JsonWriter& writer) const
{
    writer.encode("title", title);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
}

AdminUserSessionTimelineEvent AdminUserSessionTimelineEvent::decode(const JsonReader& reader)
{
    const auto id = CatalogCoding::decodeUUID(reader, "id");
    const auto appSessionID = CatalogCoding::decodeUUID(reader, "appSessionID");
    const auto sequence = reader.decode<std::int64_t>("sequence");
    const auto monotonicOffsetMilliseconds = reader.decode<std::int64_t>("monotonicOffsetMilliseconds");
    auto kind = reader.decode<AdminUserSessionTimelineEventKind>("kind");
    auto name = reader.decode<std::string>("name");
    auto screen = reader.decodeIfPresent<std::string>("screen");
    auto target = reader.decodeIfPresent<std::string>("target");
    auto targetDisplay = reader.decodeIfPresent<AdminUserSessionTimelineTargetDisplay>("targetDisplay");
    const auto occurredAt = reader.decode<Date>("occurredAt");
    const auto receivedAt = reader.decode<Date>("receivedAt");
    const auto relatedErrorID = CatalogCoding::decodeOptionalUUID(reader, "relatedErrorID");
    auto diagnostics = reader.decodeIfPresent<SessionTelemetryDiagnostics>("diagnostics");
    return AdminUserSessionTimelineEvent(id, appSessionID, sequence, monotonicOffsetMilliseconds, std::move(kind),
                                         std::move(name), std::move(screen), std::move(target),
                                         std::move(targetDisplay), occurredAt, receivedAt, relatedErrorID,
                                         std::move(diagnostics));
}

void AdminUserSessionTimelineEvent::encode(JsonWriter& writer) const
{
    CatalogCoding::encodeUUID(writer, "id", id);
    CatalogCoding::encodeUUID(writer, "appSessionID", appSessionID);
    writer.encode("sequence", sequence);
    writer.encode("monotonicOffsetMilliseconds", monotonicOffsetMilliseconds);
    writer.encode("kind", kind);
    writer.encode("name", name);
    writer.encodeIfPresent("screen", screen);
    writer.encodeIfPresent("target", target);
    writer.encodeIfPresent("targetDisplay", targetDisplay);
    writer.encode("occurredAt", occurredAt);
    writer.encode("receivedAt", receivedAt);
    CatalogCoding::encodeOptionalUUID(writer, "relatedErrorID", relatedErrorID);
    writer.encodeIfPresent("diagnostics", diagnostics);
}

} // namespace Vantrel
