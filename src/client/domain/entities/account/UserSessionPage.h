#pragma once

#include "network/coding/JsonReader.h"
#include "network/coding/JsonWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel {

/// One sign-in session of an account. Its identity is `id`, which may be absent.
class UserSessionSummary {
public:
    using Date = VantrelNetwork::Date;

    UserSessionSummary(std::optional<std::string> id, std::optional<std::string> deviceLabel,
                       std::optional<std::string> appVersion, std::optional<Date> createdAt,
                       std::optional<Date> lastUsedAt, std::optional<Date> expiresAt, std::int64_t accessTokenCount,
                       bool isCurrent);

    const std::optional<std::string>& id() const noexcept { return id_; }
    const std::optional<std::string>& deviceLabel() const noexcept { return deviceLabel_; }
    const std::optional<std::string>& appVersion() const noexcept { return appVersion_; }
    const std::optional<Date>& createdAt() const noexcept { return createdAt_; }
    const std::optional<Date>& lastUsedAt() const noexcept { return lastUsedAt_; }
    const std::optional<Date>& expiresAt() const noexcept { return expiresAt_; }
    std::int64_t accessTokenCount() const noexcept { return accessTokenCount_; }
    bool isCurrent() const noexcept { return isCurrent_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserSessionSummary";
    static UserSessionSummary decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserSessionSummary&, const UserSessionSummary&) = default;

private:
    std::optional<std::string> id_;
    std::optional<std::string> deviceLabel_;
    std::optional<std::string> appVersion_;
    std::optional<Date> createdAt_;
    std::optional<Date> lastUsedAt_;
    std::optional<Date> expiresAt_;
    std::int64_t accessTokenCount_;
    bool isCurrent_;
};

/// Where a page sits in the whole list: page number, page size asked for, number of sessions
/// in the list, and the number of pages when the server states it.
class UserSessionPageMetadata {
public:
    UserSessionPageMetadata(std::int64_t page, std::int64_t per, std::int64_t total, std::optional<std::int64_t> pageCount)
        : page_(page), per_(per), total_(total), pageCount_(pageCount)
    {
    }

    std::int64_t page() const noexcept { return page_; }
    std::int64_t per() const noexcept { return per_; }
    std::int64_t total() const noexcept { return total_; }
    const std::optional<std::int64_t>& pageCount() const noexcept { return pageCount_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserSessionPageMetadata";
    static UserSessionPageMetadata decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserSessionPageMetadata&, const UserSessionPageMetadata&) = default;

private:
    std::int64_t page_;
    std::int64_t per_;
    std::int64_t total_;
    std::optional<std::int64_t> pageCount_;
};

/// One page of an account's sign-in sessions, in the server's order.
class UserSessionPage {
public:
    UserSessionPage(std::vector<UserSessionSummary> items, UserSessionPageMetadata metadata)
        : items_(std::move(items)), metadata_(std::move(metadata))
    {
    }

    const std::vector<UserSessionSummary>& items() const noexcept { return items_; }
    const UserSessionPageMetadata& metadata() const noexcept { return metadata_; }

    /// The name decoding failures give this type.
    static constexpr std::string_view typeName = "UserSessionPage";
    static UserSessionPage decode(const VantrelNetwork::JsonReader& reader);
    void encode(VantrelNetwork::JsonWriter& writer) const;

    friend bool operator==(const UserSessionPage&, const UserSessionPage&) = default;

private:
    std::vector<UserSessionSummary> items_;
    UserSessionPageMetadata metadata_;
};

} // namespace Vantrel
