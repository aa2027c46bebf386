/*
 * Decodes and encodes the admin analytics overview and the activity feed. The overview, the error
 * groups and the feed's outer object are strict, while the activity items inside are lenient: an
 * item only has to be an object, and its unreadable members become empty or unknown. An item is
 * read by wrapping its reader in Members, which looks values up by slots of one shared name table,
 * and passing that to a private-style constructor that picks each field with its aliases. Encoding
 * writes one spelling per field, the one listed first when reading.
 */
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
    // The only optional member here; a server with no recorded activity can leave it out, whereas
    // a missing count fails the overview.
    const auto lastActivityAt = reader.decodeIfPresent<Date>("lastActivityAt");
    // Eight neighbouring arguments have the same integer type, so a swapped pair would compile.
    // Their order must follow the constructor's parameters.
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

// The parameters come in a different order from the fields: the channel, watchedPercentage and
// watchDurationSeconds stand near the end here, but are initialised earlier, in the order of the
// list below. Many neighbours share the type Text or Number, so callers must match positions with
// care. Inside the parentheses a name means the parameter, so std::move empties the argument and
// not the field.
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

// The fields are read in declaration order; every reader here is lenient and none fails, so
// the order changes nothing but where each value is made.
struct AdminActivityItem::Members {
    // Ties the row to itemNames. The slots given to the helpers below are positions in that same
    // table, so a new name must be added there before a field can ask for it.
    explicit Members(const JsonReader& reader) : row(itemNames, reader) {}

    // Callers list the field's own spelling first and the aliases after it.
    std::optional<UUID> uuid(Slots slots) const { return row.first<UUID>(slots); }
    Text text(Slots slots) const { return row.first<std::string>(slots); }
    // Takes a single slot and reads it as a 64-bit integer, for members that have no alias.
    // lenientWhole goes through a different row reader, so moving a field from one to the other
    // may change which values it accepts.
    Number whole(std::size_t slot) const { return row.first<std::int64_t>({slot}); }
    Number lenientWhole(Slots slots) const { return row.integer(slots); }
    AdminActivityType type() const
    {
        // A null pointer stands for a member that is not there and gives `unknown`. When it is
        // there, the JsonCoding specialisation at the end also turns a non-string or an unlisted
        // text into `unknown`, so the type cannot fail an item.
        const JsonReader* kind = row.present(itemNames["type"]);
        return kind ? kind->decode<AdminActivityType>() : AdminActivityType::unknown;
    }
    std::optional<SessionTelemetryDiagnostics> diagnostics() const
    {
        // No check of the value's kind is made here; the reader is passed on, and
        // SessionTelemetryDiagnostics::decode decides what to make of it.
        if (const std::optional<JsonReader>& value = row.member(itemNames["diagnostics"])) {
            return SessionTelemetryDiagnostics::decode(*value);
        }
        return std::nullopt;
    }

    // Its size comes from the name table, so it grows along with itemNames and the slots stay in
    // range.
    RowMembers<itemNames.size> row;
};

// Builds the item from a row, choosing the names for each field. For example, a row holding only
// "channel_id" fills channelID through its third name, leaves the other optional fields empty and
// has the type `unknown`. The id is not optional, so idOrRandom supplies one when none can be
// read; such an id does not come from the server and should not be used to look the item up there.
AdminActivityItem::AdminActivityItem(const Members& m)
    : id(idOrRandom(m.uuid({itemNames["id"]}))), type(m.type()),
      userID(m.uuid({itemNames["userID"], itemNames["userId"]})),
      userEmail(m.text({itemNames["userEmail"], itemNames["user_email"]})),
      userDisplayName(m.text({itemNames["userDisplayName"], itemNames["user_display_name"]})),
      occurredAt(m.row.date({itemNames["occurredAt"]})),
      movieID(m.uuid({itemNames["movieID"], itemNames["movieId"]})), movieTitle(m.text({itemNames["movieTitle"]})),
      runtimeMinute(m.whole(itemNames["runtimeMinute"])),
      watchedPercentage(m.lenientWhole({itemNames["watchedPercentage"], itemNames["watched_percentage"]})),
      showID(m.uuid({itemNames["showID"], itemNames["showId"]})), showTitle(m.text({itemNames["showTitle"]})),
      episodeID(m.uuid({itemNames["episodeID"], itemNames["episodeId"]})),
      seasonNumber(m.whole(itemNames["seasonNumber"])), episodeNumber(m.whole(itemNames["episodeNumber"])),
      episodeTitle(m.text({itemNames["episodeTitle"]})),
      channelID(m.uuid({itemNames["channelID"], itemNames["channelId"], itemNames["channel_id"]})),
      channelName(m.text({itemNames["channelName"], itemNames["channel_name"]})),
      watchDurationSeconds(m.lenientWhole({itemNames["watchDurationSeconds"], itemNames["watch_duration_seconds"]})),
      errorID(m.uuid({itemNames["errorID"], itemNames["errorId"]})), errorType(m.text({itemNames["errorType"]})),
      errorCode(m.text({itemNames["errorCode"]})), errorMessage(m.text({itemNames["errorMessage"]})),
      errorGroupKey(m.text({itemNames["errorGroupKey"], itemNames["error_group_key"]})),
      errorTitle(m.text({itemNames["errorTitle"], itemNames["error_title"]})),
      errorSeverity(m.text({itemNames["errorSeverity"], itemNames["error_severity"]})),
      errorStatusCode(m.lenientWhole({itemNames["errorStatusCode"], itemNames["error_status_code"]})),
      errorPath(m.text({itemNames["errorPath"], itemNames["error_path"]})),
      errorSource(m.text({itemNames["errorSource"], itemNames["error_source"]})),
      errorMethod(m.text({itemNames["errorMethod"], itemNames["error_method"]})),
      errorRoute(m.text({itemNames["errorRoute"], itemNames["error_route"]})),
      errorAppVersion(m.text({itemNames["errorAppVersion"], itemNames["error_app_version"]})),
      errorPlatform(m.text({itemNames["errorPlatform"], itemNames["error_platform"]})),
      errorDeviceLabel(m.text({itemNames["errorDeviceLabel"], itemNames["error_device_label"]})),
      diagnostics(m.diagnostics())
{
}

AdminActivityItem AdminActivityItem::decode(const JsonReader& reader)
{
    // The one strict step for an item: it must run before any member is looked up, since a value
    // that is not an object has no members to read leniently.
    requireObject(reader);
    // The temporary Members lives until the constructor has finished, which is long enough because
    // the fields take values from it and keep no reference to it.
    return AdminActivityItem(Members(reader));
}

void AdminActivityItem::encode(JsonWriter& writer) const
{
    using CatalogCoding::encodeOptionalUUID;
    // The id is written whatever its source, so an id supplied during decoding becomes part of the
    // output and is read back unchanged from then on.
    CatalogCoding::encodeUUID(writer, "id", id);
    writer.encode("type", type);
    // From here on, fields go out under their own names and never under an alias. An item received
    // with "userId" is written with "userID", which decoding accepts as well.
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
    // Error groups get none of the leniency of the items: a missing or mistyped key, title,
    // severity or count fails the group. The three texts are not const, so that they can be moved
    // into the result below instead of copied.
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
    // The items and the paging are required, but a malformed member inside an item does not fail
    // the feed, because the item decoder absorbs it. An element that is not an object still does.
    auto items = reader.decode<std::vector<AdminActivityItem>>("items");
    auto metadata = reader.decode<AdminAnalyticsPageMetadata>("metadata");
    // Unlike the two members above, this list may be missing, in which case the feed has no
    // groups.
    auto errorGroups = CatalogCoding::decodeListOrEmpty<AdminActivityErrorGroup>(reader, "errorGroups");
    return AdminActivityFeed(std::move(items), std::move(metadata), std::move(errorGroups));
}

void AdminActivityFeed::encode(JsonWriter& writer) const
{
    writer.encode("items", items);
    writer.encode("metadata", metadata);
    // Written even when empty, so a feed that arrived without this member leaves with an empty
    // array. Both forms decode to the same value.
    writer.encode("errorGroups", errorGroups);
}

} // namespace Vantrel

// Never fails on an unfamiliar activity type, so one new kind of event does not cost the reader
// the whole feed. Both ways of not matching end in `unknown`: the number 7 is turned away by the
// kind check, and a text that names no case gets there through value_or.
Vantrel::AdminActivityType VantrelNetwork::JsonCoding<Vantrel::AdminActivityType>::decode(const JsonReader& reader)
{
    // Must come before readStringView, which is meant for string values only.
    if (reader.kind() != JsonReader::Kind::string) {
        return Vantrel::AdminActivityType::unknown;
    }
    return Vantrel::RawValueCoding::caseNamed<Vantrel::AdminActivityType>(reader.readStringView())
        .value_or(Vantrel::AdminActivityType::unknown);
}
