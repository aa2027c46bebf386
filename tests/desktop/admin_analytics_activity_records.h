/*
 * Builds activity and playback records with fixed identifiers and times, so that a test can
 * compare results exactly and then set only the fields its case is about. Small numbers become
 * UUIDs through activityID, and seconds become dates through activityAt. An attempt nests a report
 * as its latest event and takes the optional last playing report from its caller. The functions
 * share no state, so equal arguments give equal records.
 */
#pragma once

// Records for the activity feed, activity entry and playback history tests: an entry of a type
// with every optional field absent, and a playback attempt with its latest and last playing
// reports.

#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminPlaybackHistory.h"
#include "support/FakeServer.h"

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace AdminActivityTestRecords {

inline boost::uuids::uuid activityID(std::uint32_t n)
{
    // The braces zero all sixteen bytes, then n fills the last four, most significant byte first.
    // 0x101 gives an id ending in 0101, and 0 gives the nil UUID.
    boost::uuids::uuid id{};
    id.data[12] = static_cast<std::uint8_t>(n >> 24);
    id.data[13] = static_cast<std::uint8_t>(n >> 16);
    id.data[14] = static_cast<std::uint8_t>(n >> 8);
    id.data[15] = static_cast<std::uint8_t>(n);
    return id;
}

/// The value of the query item `name` of a request; "-" without one.
inline std::string activityQueryValue(const Vantrel::Testing::RecordedRequest& request, const std::string& name)
{
    // The first match wins when a name is repeated. An item with an empty value returns an empty
    // string, which stays distinct from the "-" of an absent one.
    for (const auto& [key, value] : request.query) {
        if (key == name) {
            return value;
        }
    }
    return "-";
}

/// Seconds since 1970 as a date.
inline VantrelNetwork::Date activityAt(std::int64_t seconds)
{
    return VantrelNetwork::Date(std::chrono::seconds(seconds));
}

inline Vantrel::AdminActivityItem activityEntry(std::uint32_t id, Vantrel::AdminActivityType type,
                                                std::optional<VantrelNetwork::Date> occurredAt = std::nullopt)
{
    // The arguments are positional, so a new constructor parameter must be matched here. Tests
    // assign other fields by name on the returned entry.
    return Vantrel::AdminActivityItem(activityID(id), type, std::nullopt, std::nullopt, std::nullopt, occurredAt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

inline Vantrel::AdminUserSessionTimelineEvent playbackReport(std::uint32_t id,
                                                             std::optional<std::string> title = std::nullopt)
{
    // Stays empty without a title, so the report then has no target display at all rather than one
    // with a blank title.
    std::optional<Vantrel::AdminUserSessionTimelineTargetDisplay> display;
    if (title) {
        display = Vantrel::AdminUserSessionTimelineTargetDisplay{*title, std::nullopt, std::nullopt};
    }
    return Vantrel::AdminUserSessionTimelineEvent(
        activityID(id), activityID(0xD), 1, 0,
        Vantrel::AdminUserSessionTimelineEventKind(Vantrel::AdminUserSessionTimelineEventKindCase::action),
        "player_stats_updated", std::nullopt, std::nullopt, display, activityAt(100), activityAt(100), std::nullopt,
        std::nullopt);
}

inline Vantrel::AdminPlaybackHistoryItem playbackAttempt(std::uint32_t id,
                                                         std::optional<Vantrel::AdminUserSessionTimelineEvent> playing =
                                                             std::nullopt)
{
    // Offsets keep the ids apart: for id 1 the attempt uses 1 and 0x101, and its latest report
    // 0xE01. The end flag starts false.
    return Vantrel::AdminPlaybackHistoryItem(activityID(id), activityID(0x100 + id), activityID(0xA),
                                             "viewer@example.test", std::nullopt, activityID(0xB), activityID(0xC),
                                             std::nullopt, std::nullopt, std::nullopt, activityAt(100), activityAt(200),
                                             1, true, false, playbackReport(0xE00 + id, "Arrival"), std::move(playing));
}

} // namespace AdminActivityTestRecords
