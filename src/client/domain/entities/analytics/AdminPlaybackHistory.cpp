#include "client/domain/entities/analytics/AdminPlaybackHistory.h"

#include "client/domain/entities/CatalogCoding.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

AdminPlaybackHistoryItem AdminPlaybackHistoryItem::decode(const JsonReader& reader)
{
    using CatalogCoding::decodeUUID;
    const auto text = [&reader](std::string_view key) { return reader.decodeIfPresent<std::string>(key); };
    const auto id = decodeUUID(reader, "id");
    const auto playbackAttemptID = decodeUUID(reader, "playbackAttemptID");
    const auto userID = decodeUUID(reader, "userID");
    auto userEmail = reader.decode<std::string>("userEmail");
    auto userDisplayName = text("userDisplayName");
    const auto sessionID = decodeUUID(reader, "sessionID");
    const auto appSessionID = decodeUUID(reader, "appSessionID");
    auto platform = text("platform");
    auto deviceLabel = text("deviceLabel");
    auto appVersion = text("appVersion");
    const auto firstObservedAt = reader.decode<Date>("firstObservedAt");
    const auto lastObservedAt = reader.decode<Date>("lastObservedAt");
    const auto sampleCount = reader.decode<std::int64_t>("sampleCount");
    const auto hasStartReport = reader.decode<bool>("hasStartReport");
    const auto hasEndReport = reader.decode<bool>("hasEndReport");
    auto latestEvent = reader.decode<AdminUserSessionTimelineEvent>("latestEvent");
    auto lastPlayingEvent = reader.decodeIfPresent<AdminUserSessionTimelineEvent>("lastPlayingEvent");
    return AdminPlaybackHistoryItem(id, playbackAttemptID, userID, std::move(userEmail), std::move(userDisplayName),
                                    sessionID, appSessionID, std::move(platform), std::move(deviceLabel),
                                    std::move(appVersion), firstObservedAt, lastObservedAt, sampleCount,
                                    hasStartReport, hasEndReport, std::move(latestEvent), std::move(lastPlayingEvent));
}

void AdminPlaybackHistoryItem::encode(JsonWriter& writer) const
{
    using CatalogCoding::encodeUUID;
    encodeUUID(writer, "id", id);
    encodeUUID(writer, "playbackAttemptID", playbackAttemptID);
    encodeUUID(writer, "userID", userID);
    writer.encode("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    encodeUUID(writer, "sessionID", sessionID);
    encodeUUID(writer, "appSessionID", appSessionID);
    writer.encodeIfPresent("platform", platform);
    writer.encodeIfPresent("deviceLabel", deviceLabel);
    writer.encodeIfPresent("appVersion", appVersion);
    writer.encode("firstObservedAt", firstObservedAt);
    writer.encode("lastObservedAt", lastObservedAt);
    writer.encode("sampleCount", sampleCount);
    writer.encode("hasStartReport", hasStartReport);
    writer.encode("hasEndReport", hasEndReport);
    writer.encode("latestEvent", latestEvent);
    writer.encodeIfPresent("lastPlayingEvent", lastPlayingEvent);
}

} // namespace Vantrel
