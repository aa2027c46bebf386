#pragma once

// The devices through which one person has signed in. Read strictly.

#include "client/domain/entities/analytics/AdminAnalyticsPageMetadata.h"

#include <boost/uuid/uuid.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel {

/// One device of a person: "id" required; the label, the three dates and the token count
/// optional (missing or null absent, another type fails). An empty label is a label.
struct AdminUserDevice {
    using Date = VantrelNetwork::Date;

    AdminUserDevice(boost::uuids::uuid id, std::optional<std::string> deviceLabel, std::optional<Date> createdAt,
                    std::optional<Date> lastUsedAt, std::optional<Date> expiresAt,
                    std::optional<std::int64_t> accessTokenCount)
        : id(id), deviceLabel(std::move(deviceLabel)), createdAt(createdAt), lastUsedAt(lastUsedAt),
          expiresAt(expiresAt), accessTokenCount(accessTokenCount)
    {
    }

    boost::uuids::uuid id;
    std::optional<std::string> deviceLabel;
    std::optional<Date> createdAt;
    std::optional<Date> lastUsedAt;
    std::optional<Date> expiresAt;
    std::optional<std::int64_t> accessTokenCount;

    static constexpr std::string_view typeName = "AdminUserDevice";
    static AdminUserDevice decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;
    friend bool operator==(const AdminUserDevice&, const AdminUserDevice&) = default;
};

using AdminUserDevicePage = AdminAnalyticsListPage<AdminUserDevice>;

} // namespace Vantrel
