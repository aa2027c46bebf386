#pragma once

// Client error analytics: error events as the server recorded them, a page of recent events, a
// summary with counts by type, code, HTTP status and group, and the detail of one error.

#include "client/domain/entities/analytics/AdminActivity.h"
#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"
#include "client/domain/entities/movie/AnyCodable.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// The person that may accompany a wrapped error event; read only while decoding. Every field is
/// optional, and one of the wrong type (an "id" that is no UUID) drops the whole person.
struct AdminErrorEventUser {
    std::optional<boost::uuids::uuid> id;
    std::optional<std::string> email;
    std::optional<std::string> displayName;

    static constexpr std::string_view typeName = "AdminErrorEventUser";
    static AdminErrorEventUser decode(const VantrelNetwork::JsonReader& reader);
};

/// One client error event; its identity is `id`.
///
/// Read in two forms. Wrapped: an object holding "event" (whatever its value) is that event,
/// read by these same rules (its failure fails this one), merged with the person under "user"
/// (see `merging`); other keys are ignored. Flat: the identifier from "errorID", "errorId" or
/// "id" (required: without one the event fails as a missing "id"), `errorID` the same
/// identifier, and every other field read on its own, a bad value losing only that field: type,
/// code and message also from "type", "code" and "message"; "details" any JSON value (null
/// included); the person's identifier from "userID" only.
struct AdminErrorEvent {
    using Date = VantrelNetwork::Date;
    using UUID = boost::uuids::uuid;
    using Text = std::optional<std::string>;

    /// Builds an event from its parts in the order the console's canned data gives them. The
    /// identity is `id`, else `errorID`, else a new random identifier; `errorID` is stored as
    /// given, so it may be absent or differ from `id`.
    AdminErrorEvent(std::optional<UUID> id, std::optional<UUID> errorID, Text errorType, Text errorCode,
                    Text errorMessage, std::optional<std::int64_t> statusCode, std::optional<Date> occurredAt,
                    std::optional<UUID> userID, Text userEmail, Text userDisplayName, std::optional<AnyCodable> details,
                    Text path, Text appVersion, Text platform, Text deviceLabel, std::optional<Date> createdAt);

    UUID id;
    std::optional<UUID> errorID;
    Text errorType;
    Text errorCode;
    Text errorMessage;
    std::optional<AnyCodable> details;
    std::optional<std::int64_t> statusCode;
    Text path;
    Text appVersion;
    Text platform;
    Text deviceLabel;
    std::optional<Date> occurredAt;
    std::optional<Date> createdAt;
    std::optional<UUID> userID;
    Text userEmail;
    Text userDisplayName;

    /// This event with the person's fields filled from `user` where the event has none; the
    /// event's own values win. Without a user, this event unchanged.
    AdminErrorEvent merging(const std::optional<AdminErrorEventUser>& user) const;

    static constexpr std::string_view typeName = "AdminErrorEvent";
    static AdminErrorEvent decode(const VantrelNetwork::JsonReader& reader);
    /// "id" always, every other field under its own name when present.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminErrorEvent&, const AdminErrorEvent&) = default;
};

/// One count of the summary; its identity is `key` (a text for every dimension, status codes
/// included). Read strictly.
struct AdminErrorBucket {
    AdminErrorBucket(std::string key, std::int64_t count) : key(std::move(key)), count(count) {}

    const std::string& id() const noexcept { return key; }

    std::string key;
    std::int64_t count;

    static constexpr std::string_view typeName = "AdminErrorBucket";
    static AdminErrorBucket decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminErrorBucket&, const AdminErrorBucket&) = default;
};

/// Totals of the selected errors, in the server's order and content (nothing sorted or summed).
/// Read strictly; "byGroup" missing or null gives an empty list.
struct AdminErrorSummary {
    AdminErrorSummary(std::int64_t total, std::vector<AdminErrorBucket> byType, std::vector<AdminErrorBucket> byCode,
                      std::vector<AdminErrorBucket> byStatusCode, std::vector<AdminActivityErrorGroup> byGroup)
        : total(total), byType(std::move(byType)), byCode(std::move(byCode)), byStatusCode(std::move(byStatusCode)),
          byGroup(std::move(byGroup))
    {
    }

    std::int64_t total;
    std::vector<AdminErrorBucket> byType;
    std::vector<AdminErrorBucket> byCode;
    std::vector<AdminErrorBucket> byStatusCode;
    std::vector<AdminActivityErrorGroup> byGroup;

    static constexpr std::string_view typeName = "AdminErrorSummary";
    static AdminErrorSummary decode(const VantrelNetwork::JsonReader& reader);
    /// All five keys, "byGroup" also when empty.
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminErrorSummary&, const AdminErrorSummary&) = default;
};

/// One page of recent error events; each may be flat or wrapped.
using AdminErrorEventsPage = AdminAnalyticsListPage<AdminErrorEvent>;

/// One error with its surroundings; read only. The error is the wrapped form's "event" merged
/// with "user", else the whole object as a flat event. `metadata` is "metadata" when it reads;
/// `context` is "context" (a null there is a value and ends the search), else "details", else
/// the event's own details.
struct AdminErrorDetail {
    AdminErrorDetail(AdminErrorEvent error, std::optional<AnyCodable> metadata, std::optional<AnyCodable> context)
        : error(std::move(error)), metadata(std::move(metadata)), context(std::move(context))
    {
    }

    AdminErrorEvent error;
    std::optional<AnyCodable> metadata;
    std::optional<AnyCodable> context;

    static constexpr std::string_view typeName = "AdminErrorDetail";
    static AdminErrorDetail decode(const VantrelNetwork::JsonReader& reader);
};

} // namespace Vantrel
