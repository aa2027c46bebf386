#include "client/domain/entities/analytics/AdminPlaybackHistory.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/account/AccountCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using VantrelNetwork::JsonReader;
using VantrelNetwork::JsonWriter;

namespace {

constexpr AdminAnalyticsDecoding::MemberNames playbackItemNames(
    "id", "playbackAttemptID", "userID", "userEmail", "userDisplayName", "sessionID", "appSessionID", "platform",
    "deviceLabel", "appVersion", "firstObservedAt", "lastObservedAt", "sampleCount", "hasStartReport", "hasEndReport",
    "latestEvent", "lastPlayingEvent");

} // namespace

AdminPlaybackHistoryItem AdminPlaybackHistoryItem::decode(const JsonReader& reader)
{
    constexpr const auto& k = playbackItemNames;
    const AdminAnalyticsDecoding::RowMembers members(playbackItemNames, reader);
    const auto uuid = [&members](std::size_t slot) { return AccountCoding::decodeUUID(members.required(slot)); };
    const auto text = [&members](std::size_t slot) { return members.decodeIfPresent<std::string>(slot); };
    const auto id = uuid(k["id"]);
    const auto playbackAttemptID = uuid(k["playbackAttemptID"]);
    const auto userID = uuid(k["userID"]);
    auto userEmail = members.decode<std::string>(k["userEmail"]);
    auto userDisplayName = text(k["userDisplayName"]);
    const auto sessionID = uuid(k["sessionID"]);
    const auto appSessionID = uuid(k["appSessionID"]);
    auto platform = text(k["platform"]);
    auto deviceLabel = text(k["deviceLabel"]);
    auto appVersion = text(k["appVersion"]);
    const auto firstObservedAt = members.decode<Date>(k["firstObservedAt"]);
    const auto lastObservedAt = members.decode<Date>(k["lastObservedAt"]);
    const auto sampleCount = members.decode<std::int64_t>(k["sampleCount"]);
    const auto hasStartReport = members.decode<bool>(k["hasStartReport"]);
    const auto hasEndReport = members.decode<bool>(k["hasEndReport"]);
    auto latestEvent = members.decode<AdminUserSessionTimelineEvent>(k["latestEvent"]);
    auto lastPlayingEvent = members.decodeIfPresent<AdminUserSessionTimelineEvent>(k["lastPlayingEvent"]);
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
