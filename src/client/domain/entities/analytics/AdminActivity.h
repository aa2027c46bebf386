#pragma once

// The usage overview and the activity feed of the admin console: server-wide counters, and one
// page of recent events of all people with a breakdown of client errors by group.

#include "client/domain/entities/RawValueCoding.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/telemetry/SessionTelemetryDiagnostics.h"

#include <boost/uuid/uuid.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The server's usage counters. Read strictly: the eight counters are required JSON whole
/// numbers, "lastActivityAt" an optional date.
struct AdminAnalyticsOverview {
    using Date = VantrelNetwork::Date;

    AdminAnalyticsOverview(std::int64_t totalUsers, std::int64_t activeUsers24h, std::int64_t activeUsers7d,
                           std::int64_t totalMovieProgress, std::int64_t totalShowProgress, std::int64_t totalErrors,
                           std::int64_t totalMoviesWithProgress, std::int64_t totalEpisodesWithProgress,
                           std::optional<Date> lastActivityAt)
        : totalUsers(totalUsers), activeUsers24h(activeUsers24h), activeUsers7d(activeUsers7d),
          totalMovieProgress(totalMovieProgress), totalShowProgress(totalShowProgress), totalErrors(totalErrors),
          totalMoviesWithProgress(totalMoviesWithProgress), totalEpisodesWithProgress(totalEpisodesWithProgress),
          lastActivityAt(lastActivityAt)
    {
    }

    std::int64_t totalUsers;
    std::int64_t activeUsers24h;
    std::int64_t activeUsers7d;
    std::int64_t totalMovieProgress;
    std::int64_t totalShowProgress;
    std::int64_t totalErrors;
    std::int64_t totalMoviesWithProgress;
    std::int64_t totalEpisodesWithProgress;
    std::optional<Date> lastActivityAt;

    static constexpr std::string_view typeName = "AdminAnalyticsOverview";
    static AdminAnalyticsOverview decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminAnalyticsOverview&, const AdminAnalyticsOverview&) = default;
};

/// The kind of an activity entry. Read from JSON leniently: a text that is exactly one raw value
/// gives its case; any other text, or a value that is no text, gives `unknown`.
enum class AdminActivityType { movieProgress, episodeProgress, liveTVWatch, movieDownload, episodeDownload, error, unknown };

/// A kind of activity a feed request asks for; its raw value is the query value. Read strictly:
/// any other text fails.
enum class AdminAnalyticsActivityFilter { movie, episode, liveTV, download, error };

template <>
struct RawValueCoding::Texts<AdminActivityType> {
    static constexpr std::array<std::string_view, 7> texts = {
        "movie_progress", "episode_progress", "live_tv_watch", "movie_download", "episode_download", "error", "unknown"};
    static constexpr std::string_view name = "AdminActivityType";
};

template <>
struct RawValueCoding::Texts<AdminAnalyticsActivityFilter> {
    static constexpr std::array<std::string_view, 5> texts = {"movie", "episode", "live_tv", "download", "error"};
    static constexpr std::string_view name = "AdminAnalyticsActivityFilter";
};

} // namespace Vantrel

template <>
struct VantrelNetwork::JsonCoding<Vantrel::AdminActivityType> {
    static std::string_view typeName() { return "AdminActivityType"; }
    static Vantrel::AdminActivityType decode(const JsonReader& reader);
    static void encode(JsonWriter& writer, Vantrel::AdminActivityType value)
    {
        writer.writeString(Vantrel::RawValueCoding::rawValue(value));
    }
};

namespace Vantrel {

/// One activity entry. Only `id` and `type` are never absent: an entry without a readable "id"
/// gets a new random one, one without a readable "type" is `unknown`. Read leniently, each field
/// from its own key and the aliases the server uses (UUIDs and texts by `decodeFirst`; the
/// watched percentage, watch duration and error status also from text and fractions by
/// `decodeInt`; runtime, season and episode numbers JSON whole numbers only). Fails only when
/// the value is not an object. "diagnostics", when present, is read whatever it holds (a value
/// that is no object gives an empty map).
struct AdminActivityItem {
    using Date = VantrelNetwork::Date;
    using UUID = boost::uuids::uuid;
    using Text = std::optional<std::string>;
    using Number = std::optional<std::int64_t>;

    /// The arguments in the order the console's canned data writes them: the channel fields and
    /// the two watch figures come after the error fields.
    AdminActivityItem(UUID id, AdminActivityType type, std::optional<UUID> userID, Text userEmail, Text userDisplayName,
                      std::optional<Date> occurredAt, std::optional<UUID> movieID, Text movieTitle, Number runtimeMinute,
                      std::optional<UUID> showID, Text showTitle, std::optional<UUID> episodeID, Number seasonNumber,
                      Number episodeNumber, Text episodeTitle, std::optional<UUID> errorID, Text errorType,
                      Text errorCode, Text errorMessage, Text errorGroupKey, Text errorTitle, Text errorSeverity,
                      Number errorStatusCode, Text errorPath, Text errorSource, Text errorMethod, Text errorRoute,
                      Text errorAppVersion, Text errorPlatform, Text errorDeviceLabel, std::optional<UUID> channelID,
                      Text channelName, Number watchedPercentage, Number watchDurationSeconds,
                      std::optional<SessionTelemetryDiagnostics> diagnostics);

    UUID id;
    AdminActivityType type;
    std::optional<UUID> userID;
    Text userEmail;
    Text userDisplayName;
    std::optional<Date> occurredAt;
    std::optional<UUID> movieID;
    Text movieTitle;
    Number runtimeMinute;
    Number watchedPercentage;
    std::optional<UUID> showID;
    Text showTitle;
    std::optional<UUID> episodeID;
    Number seasonNumber;
    Number episodeNumber;
    Text episodeTitle;
    std::optional<UUID> channelID;
    Text channelName;
    Number watchDurationSeconds;
    std::optional<UUID> errorID;
    Text errorType;
    Text errorCode;
    Text errorMessage;
    /// The `key` of the error group the report belongs to.
    Text errorGroupKey;
    Text errorTitle;
    Text errorSeverity;
    Number errorStatusCode;
    Text errorPath;
    Text errorSource;
    Text errorMethod;
    Text errorRoute;
    Text errorAppVersion;
    Text errorPlatform;
    Text errorDeviceLabel;
    std::optional<SessionTelemetryDiagnostics> diagnostics;

    static constexpr std::string_view typeName = "AdminActivityItem";
    static AdminActivityItem decode(const VantrelNetwork::JsonReader& reader);
    /// "id" and "type" always, every other field under its own name when present.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminActivityItem&, const AdminActivityItem&) = default;

private:
    // An item object's members by name; the decoding constructor reads each field from them
    // straight into its place.
    struct Members;
    explicit AdminActivityItem(const Members& members);
};

/// One group of similar client errors; its identity is `key`. Read strictly: "key", "title",
/// "severity" and "count" required, "latestAt" an optional date.
struct AdminActivityErrorGroup {
    using Date = VantrelNetwork::Date;

    AdminActivityErrorGroup(std::string key, std::string title, std::string severity, std::int64_t count,
                            std::optional<Date> latestAt)
        : key(std::move(key)), title(std::move(title)), severity(std::move(severity)), count(count), latestAt(latestAt)
    {
    }

    const std::string& id() const noexcept { return key; }

    std::string key;
    std::string title;
    /// As the server names it; never checked or mapped.
    std::string severity;
    std::int64_t count;
    std::optional<Date> latestAt;

    static constexpr std::string_view typeName = "AdminActivityErrorGroup";
    static AdminActivityErrorGroup decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminActivityErrorGroup&, const AdminActivityErrorGroup&) = default;
};

/// One page of the activity feed: "items" and "metadata" required; "errorGroups" missing or
/// null gives an empty list, otherwise every group must read.
struct AdminActivityFeed {
    AdminActivityFeed(std::vector<AdminActivityItem> items, AdminAnalyticsPageMetadata metadata,
                      std::vector<AdminActivityErrorGroup> errorGroups)
        : items(std::move(items)), metadata(std::move(metadata)), errorGroups(std::move(errorGroups))
    {
    }

    std::vector<AdminActivityItem> items;
    AdminAnalyticsPageMetadata metadata;
    std::vector<AdminActivityErrorGroup> errorGroups;

    static constexpr std::string_view typeName = "AdminActivityFeed";
    static AdminActivityFeed decode(const VantrelNetwork::JsonReader& reader);
    /// "errorGroups" also when empty.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminActivityFeed&, const AdminActivityFeed&) = default;
};

} // namespace Vantrel
