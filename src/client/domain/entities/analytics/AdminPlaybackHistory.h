#pragma once

// The server's playback history: one row per reported playback attempt. Read strictly.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/analytics/AdminUserSessionActivity.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// One reported playback attempt: who played, in which sign-in and app run, the span and count
/// of the reports received, whether a start and a final report arrived, and the latest events.
/// The four identifiers ending in "ID" must arrive spelled so. No relation between the fields is
/// checked, and two rows of a page may share an `id`.
struct AdminPlaybackHistoryItem {
    using Date = VantrelNetwork::Date;
    using UUID = boost::uuids::uuid;

    AdminPlaybackHistoryItem(UUID id, UUID playbackAttemptID, UUID userID, std::string userEmail,
                             std::optional<std::string> userDisplayName, UUID sessionID, UUID appSessionID,
                             std::optional<std::string> platform, std::optional<std::string> deviceLabel,
                             std::optional<std::string> appVersion, Date firstObservedAt, Date lastObservedAt,
                             std::int64_t sampleCount, bool hasStartReport, bool hasEndReport,
                             AdminUserSessionTimelineEvent latestEvent,
                             std::optional<AdminUserSessionTimelineEvent> lastPlayingEvent)
        : id(id), playbackAttemptID(playbackAttemptID), userID(userID), userEmail(std::move(userEmail)),
          userDisplayName(std::move(userDisplayName)), sessionID(sessionID), appSessionID(appSessionID),
          platform(std::move(platform)), deviceLabel(std::move(deviceLabel)), appVersion(std::move(appVersion)),
          firstObservedAt(firstObservedAt), lastObservedAt(lastObservedAt), sampleCount(sampleCount),
          hasStartReport(hasStartReport), hasEndReport(hasEndReport), latestEvent(std::move(latestEvent)),
          lastPlayingEvent(std::move(lastPlayingEvent))
    {
    }

    UUID id;
    UUID playbackAttemptID;
    UUID userID;
    std::string userEmail;
    std::optional<std::string> userDisplayName;
    UUID sessionID;
    UUID appSessionID;
    std::optional<std::string> platform;
    std::optional<std::string> deviceLabel;
    std::optional<std::string> appVersion;
    Date firstObservedAt;
    Date lastObservedAt;
    /// Reports received for the attempt; not a measure of watch time.
    std::int64_t sampleCount;
    bool hasStartReport;
    bool hasEndReport;
    AdminUserSessionTimelineEvent latestEvent;
    /// The latest event reported while playing; absent when there is none.
    std::optional<AdminUserSessionTimelineEvent> lastPlayingEvent;

    static constexpr std::string_view typeName = "AdminPlaybackHistoryItem";
    static AdminPlaybackHistoryItem decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminPlaybackHistoryItem&, const AdminPlaybackHistoryItem&) = default;

private:
    // An item object's members by name; the decoding constructor reads each field from them
    // straight into its place, the two events included.
    struct Members;
    explicit AdminPlaybackHistoryItem(const Members& members);
};

using AdminPlaybackHistoryPage = AdminAnalyticsListPage<AdminPlaybackHistoryItem>;

} // namespace Vantrel
