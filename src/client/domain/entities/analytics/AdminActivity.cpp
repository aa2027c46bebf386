#include "client/domain/entities/analytics/AdminActivity.h"

#include "client/domain/entities/CatalogCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsDecodingSupport.h"

namespace Vantrel {

using namespace AdminAnalyticsDecoding;
using VantrelNetwork::JsonWriter;

AdminAnalyticsOverview AdminAnalyticsOverview::decode(const JsonReader& reader)
{
    const auto totalUsers = reader.decode<std::int64_t>("totalUsers");
    const auto activeUsers24h = reader.decode<std::int64_t>("activeUsers24h");
    const auto activeUsers7d = reader.decode<std::int64_t>("activeUsers7d");
    const auto totalMovieProgress = reader.decode<std::int64_t>("totalMovieProgress");
    const auto totalShowProgress = reader.decode<std::int64_t>("totalShowProgress");
    const auto totalErrors = reader.decode<std::int64_t>("totalErrors");
    const auto totalMoviesWithProgress = reader.decode<std::int64_t>("totalMoviesWithProgress");
    const auto totalEpisodesWithProgress = reader.decode<std::int64_t>("totalEpisodesWithProgress");
    const auto lastActivityAt = reader.decodeIfPresent<Date>("lastActivityAt");
    return AdminAnalyticsOverview(totalUsers, activeUsers24h, activeUsers7d, totalMovieProgress, totalShowProgress,
                                  totalErrors, totalMoviesWithProgress, totalEpisodesWithProgress, lastActivityAt);
}

void AdminAnalyticsOverview::encode(JsonWriter& writer) const
{
    writer.encode("totalUsers", totalUsers);
    writer.encode("activeUsers24h", activeUsers24h);
    writer.encode("activeUsers7d", activeUsers7d);
    writer.encode("totalMovieProgress", totalMovieProgress);
    writer.encode("totalShowProgress", totalShowProgress);
    writer.encode("totalErrors", totalErrors);
    writer.encode("totalMoviesWithProgress", totalMoviesWithProgress);
    writer.encode("totalEpisodesWithProgress", totalEpisodesWithProgress);
    writer.encodeIfPresent("lastActivityAt", lastActivityAt);
}

AdminActivityItem::AdminActivityItem(
    UUID id, AdminActivityType type, std::optional<UUID> userID, Text userEmail, Text userDisplayName,
    std::optional<Date> occurredAt, std::optional<UUID> movieID, Text movieTitle, Number runtimeMinute,
    std::optional<UUID> showID, Text showTitle, std::optional<UUID> episodeID, Number seasonNumber, Number episodeNumber,
    Text episodeTitle, std::optional<UUID> errorID, Text errorType, Text errorCode, Text errorMessage,
    Text errorGroupKey, Text errorTitle, Text errorSeverity, Number errorStatusCode, Text errorPath, Text errorSource,
    Text errorMethod, Text errorRoute, Text errorAppVersion, Text errorPlatform, Text errorDeviceLabel,
    std::optional<UUID> channelID, Text channelName, Number watchedPercentage, Number watchDurationSeconds,
    std::optional<SessionTelemetryDiagnostics> diagnostics)
    : id(id), type(type), userID(userID), userEmail(std::move(userEmail)), userDisplayName(std::move(userDisplayName)),
      occurredAt(occurredAt), movieID(movieID), movieTitle(std::move(movieTitle)), runtimeMinute(runtimeMinute),
      watchedPercentage(watchedPercentage), showID(showID), showTitle(std::move(showTitle)), episodeID(episodeID),
      seasonNumber(seasonNumber), episodeNumber(episodeNumber), episodeTitle(std::move(episodeTitle)),
      channelID(channelID), channelName(std::move(channelName)), watchDurationSeconds(watchDurationSeconds),
      errorID(errorID), errorType(std::move(errorType)), errorCode(std::move(errorCode)),
      errorMessage(std::move(errorMessage)), errorGroupKey(std::move(errorGroupKey)), errorTitle(std::move(errorTitle)),
      errorSeverity(std::move(errorSeverity)), errorStatusCode(errorStatusCode), errorPath(std::move(errorPath)),
      errorSource(std::move(errorSource)), errorMethod(std::move(errorMethod)), errorRoute(std::move(errorRoute)),
      errorAppVersion(std::move(errorAppVersion)), errorPlatform(std::move(errorPlatform)),
      errorDeviceLabel(std::move(errorDeviceLabel)), diagnostics(std::move(diagnostics))
{
}

namespace {

// Every name an activity item is read by, the server's aliases included.
constexpr MemberNames itemNames(
    "id", "type", "diagnostics", "userID", "userId", "userEmail", "user_email", "userDisplayName",
    "user_display_name", "occurredAt", "movieID", "movieId", "movieTitle", "runtimeMinute", "showID", "showId",
    "showTitle", "episodeID", "episodeId", "seasonNumber", "episodeNumber", "episodeTitle", "errorID", "errorId",
    "errorType", "errorCode", "errorMessage", "errorGroupKey", "error_group_key", "errorTitle", "error_title",
    "errorSeverity", "error_severity", "errorStatusCode", "error_status_code", "errorPath", "error_path",
    "errorSource", "error_source", "errorMethod", "error_method", "errorRoute", "error_route", "errorAppVersion",
    "error_app_version", "errorPlatform", "error_platform", "errorDeviceLabel", "error_device_label", "channelID",
    "channelId", "channel_id", "channelName", "channel_name", "watchedPercentage", "watched_percentage",
    "watchDurationSeconds", "watch_duration_seconds");

} // namespace

AdminActivityItem AdminActivityItem::decode(const JsonReader& reader)
{
    requireObject(reader);
    constexpr const auto& k = itemNames;
    const RowMembers members(itemNames, reader);
    std::optional<SessionTelemetryDiagnostics> diagnostics;
    if (const std::optional<JsonReader>& value = members.member(k["diagnostics"])) {
        diagnostics = SessionTelemetryDiagnostics::decode(*value);
    }
    const auto uuid = [&members](Slots slots) { return members.first<UUID>(slots); };
    const auto text = [&members](Slots slots) { return members.first<std::string>(slots); };
    const auto whole = [&members](std::size_t slot) { return members.first<std::int64_t>({slot}); };
    const auto lenientWhole = [&members](Slots slots) { return members.integer(slots); };

    const UUID id = idOrRandom(uuid({k["id"]}));
    AdminActivityType type = AdminActivityType::unknown;
    if (const JsonReader* kind = members.present(k["type"])) {
        type = kind->decode<AdminActivityType>();
    }
    return AdminActivityItem(
        id, type, uuid({k["userID"], k["userId"]}), text({k["userEmail"], k["user_email"]}),
        text({k["userDisplayName"], k["user_display_name"]}), members.date({k["occurredAt"]}),
        uuid({k["movieID"], k["movieId"]}), text({k["movieTitle"]}), whole(k["runtimeMinute"]),
        uuid({k["showID"], k["showId"]}), text({k["showTitle"]}), uuid({k["episodeID"], k["episodeId"]}),
        whole(k["seasonNumber"]), whole(k["episodeNumber"]), text({k["episodeTitle"]}),
        uuid({k["errorID"], k["errorId"]}), text({k["errorType"]}), text({k["errorCode"]}), text({k["errorMessage"]}),
        text({k["errorGroupKey"], k["error_group_key"]}), text({k["errorTitle"], k["error_title"]}),
        text({k["errorSeverity"], k["error_severity"]}), lenientWhole({k["errorStatusCode"], k["error_status_code"]}),
        text({k["errorPath"], k["error_path"]}), text({k["errorSource"], k["error_source"]}),
        text({k["errorMethod"], k["error_method"]}), text({k["errorRoute"], k["error_route"]}),
        text({k["errorAppVersion"], k["error_app_version"]}), text({k["errorPlatform"], k["error_platform"]}),
        text({k["errorDeviceLabel"], k["error_device_label"]}), uuid({k["channelID"], k["channelId"], k["channel_id"]}),
        text({k["channelName"], k["channel_name"]}), lenientWhole({k["watchedPercentage"], k["watched_percentage"]}),
        lenientWhole({k["watchDurationSeconds"], k["watch_duration_seconds"]}), std::move(diagnostics));
}

void AdminActivityItem::encode(JsonWriter& writer) const
{
    using CatalogCoding::encodeOptionalUUID;
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encode("type", type);
    encodeOptionalUUID(writer, "userID", userID);
    writer.encodeIfPresent("userEmail", userEmail);
    writer.encodeIfPresent("userDisplayName", userDisplayName);
    writer.encodeIfPresent("occurredAt", occurredAt);
    encodeOptionalUUID(writer, "movieID", movieID);
    writer.encodeIfPresent("movieTitle", movieTitle);
    writer.encodeIfPresent("runtimeMinute", runtimeMinute);
    writer.encodeIfPresent("watchedPercentage", watchedPercentage);
    encodeOptionalUUID(writer, "showID", showID);
    writer.encodeIfPresent("showTitle", showTitle);
    encodeOptionalUUID(writer, "episodeID", episodeID);
    writer.encodeIfPresent("seasonNumber", seasonNumber);
    writer.encodeIfPresent("episodeNumber", episodeNumber);
    writer.encodeIfPresent("episodeTitle", episodeTitle);
    encodeOptionalUUID(writer, "channelID", channelID);
    writer.encodeIfPresent("channelName", channelName);
    writer.encodeIfPresent("watchDurationSeconds", watchDurationSeconds);
    encodeOptionalUUID(writer, "errorID", errorID);
    writer.encodeIfPresent("errorType", errorType);
    writer.encodeIfPresent("errorCode", errorCode);
    writer.encodeIfPresent("errorMessage", errorMessage);
    writer.encodeIfPresent("errorGroupKey", errorGroupKey);
    writer.encodeIfPresent("errorTitle", errorTitle);
    writer.encodeIfPresent("errorSeverity", errorSeverity);
    writer.encodeIfPresent("errorStatusCode", errorStatusCode);
    writer.encodeIfPresent("errorPath", errorPath);
    writer.encodeIfPresent("errorSource", errorSource);
    writer.encodeIfPresent("errorMethod", errorMethod);
    writer.encodeIfPresent("errorRoute", errorRoute);
    writer.encodeIfPresent("errorAppVersion", errorAppVersion);
    writer.encodeIfPresent("errorPlatform", errorPlatform);
    writer.encodeIfPresent("errorDeviceLabel", errorDeviceLabel);
    writer.encodeIfPresent("diagnostics", diagnostics);
}

AdminActivityErrorGroup AdminActivityErrorGroup::decode(const JsonReader& reader)
{
    auto key = reader.decode<std::string>("key");
    auto title = reader.decode<std::string>("title");
    auto severity = reader.decode<std::string>("severity");
    const auto count = reader.decode<std::int64_t>("count");
    const auto latestAt = reader.decodeIfPresent<Date>("latestAt");
    return AdminActivityErrorGroup(std::move(key), std::move(title), std::move(severity), count, latestAt);
}

void AdminActivityErrorGroup::encode(JsonWriter& writer) const
{
    writer.encode("key", key);
    writer.encode("title", title);
    writer.encode("severity", severity);
    writer.encode("count", count);
    writer.encodeIfPresent("latestAt", latestAt);
}

AdminActivityFeed AdminActivityFeed::decode(const JsonReader& reader)
{
    auto items = reader.decode<std::vector<AdminActivityItem>>("items");
    auto metadata = reader.decode<AdminAnalyticsPageMetadata>("metadata");
    auto errorGroups = CatalogCoding::decodeListOrEmpty<AdminActivityErrorGroup>(reader, "errorGroups");
    return AdminActivityFeed(std::move(items), std::move(metadata), std::move(errorGroups));
}

void AdminActivityFeed::encode(JsonWriter& writer) const
{
    writer.encode("items", items);
    writer.encode("metadata", metadata);
    writer.encode("errorGroups", errorGroups);
}

} // namespace Vantrel

Vantrel::AdminActivityType VantrelNetwork::JsonCoding<Vantrel::AdminActivityType>::decode(const JsonReader& reader)
{
    if (reader.kind() != JsonReader::Kind::string) {
        return Vantrel::AdminActivityType::unknown;
    }
    return Vantrel::RawValueCoding::caseNamed<Vantrel::AdminActivityType>(reader.readStringView())
        .value_or(Vantrel::AdminActivityType::unknown);
}
